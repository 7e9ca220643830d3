#include "vexel/util/LabelValuePair.h"

namespace vexel {

VxPool<LabelValuePair>& LabelValuePair::get_pool() {
    static VxPool<LabelValuePair> pool;
    return pool;
}

}  // namespace vexel
