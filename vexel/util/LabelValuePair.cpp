#include "vexel/util/LabelValuePair.h"

namespace vexel {

VxPool<LabelValuePair>& LabelValuePair::get_pool() {
    // Never destroyed, so that debug text written during shutdown still finds it.
    static VxPool<LabelValuePair>* pool = new VxPool<LabelValuePair>();
    return *pool;
}

}  // namespace vexel
