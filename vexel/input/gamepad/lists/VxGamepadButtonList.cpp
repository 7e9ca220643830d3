/*
 * Publishes one read-only property per named input id, generated from the id range instead of
 * written out by hand.
 */
#include "vexel/input/gamepad/lists/VxGamepadButtonList.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

const VxPropertyRegistry& VxGamepadButtonList::staticProperties() {
    static const VxPropertyRegistry r = [] {
        // With the base registry as parent, status, ANY, check and the rest are found without
        // registering them again.
        VxPropertyRegistry reg("vexel.input.gamepad.lists.VxGamepadButtonList",
                               &VxBaseGamepadList::staticProperties(),
                               &vxToParent<VxGamepadButtonList, VxBaseGamepadList>);
        VxPropertyRegistry::Builder<VxGamepadButtonList> b(reg);
        // Every input id but ANY and NONE, in their declared order.
        for (Int id = VxGamepadInputID::A; id <= VxGamepadInputID::RIGHT_STICK_DIGITAL_LEFT; ++id) {
            // Numbers in the range that have no name get no property.
            std::optional<String> name = VxGamepadInputID::toString(id);
            if (!name) continue;
            // The id is captured by value because the getter runs long after the loop has ended.
            b.readOnly(name->c_str(), [id](VxGamepadButtonList& list) { return list.check(id); });
        }
        return reg;
    }();
    return r;
}

}  // namespace vexel
