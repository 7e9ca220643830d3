/*
 * Makes the key getters readable by name, on top of the base list's properties, by expanding the
 * shared name list once more.
 */
#include "vexel/input/keyboard/VxKeyList.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

const VxPropertyRegistry& VxKeyList::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxBaseKeyList::staticProperties(),
                               &vxToParent<VxKeyList, VxBaseKeyList>);
        VxPropertyRegistry::Builder<VxKeyList> b(reg);
// KEY(A) becomes b.readOnly("A", &VxKeyList::get_A), so property names match the key names
// exactly.
#define VX_KEY_LIST_PROPERTY(name) b.readOnly(#name, &VxKeyList::get_##name);
        VX_KEY_LIST_NAMES(VX_KEY_LIST_PROPERTY)
#undef VX_KEY_LIST_PROPERTY
        return reg;
    }();
    return r;
}

}  // namespace vexel
