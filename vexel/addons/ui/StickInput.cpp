/*
 * Exposes a stick direction's id, axis and positive flag by name. The axis travels as a number: 1
 * sets Y, and any other number sets X instead of being refused.
 */
#include "vexel/addons/ui/StickInput.h"

#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

const VxPropertyRegistry& StickInput::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.StickInput");
        VxPropertyRegistry::Builder<StickInput>(reg)
            .field("id", &StickInput::id)
            .prop(
                "axis", [](StickInput& s) { return static_cast<Int>(s.axis); },
                [](StickInput& s, Int v) { s.axis = v == 1 ? XY::Y : XY::X; })
            .field("positive", &StickInput::positive);
        return reg;
    }();
    return r;
}

}  // namespace vexel
