/*
 * Empties a dynamic array from its end, first descending into each element that is itself an
 * array.
 */
#include "vexel/util/VxArrayUtil.h"

#include "platform/core/Dynamic.h"

namespace vexel {

void VxArrayUtil::clearDynamic(Dynamic& array) {
    while (!array.empty()) {
        Dynamic& back = array.back();
        if (back.is_array()) clearDynamic(back);
        array.erase(array.size() - 1);
    }
}

}  // namespace vexel
