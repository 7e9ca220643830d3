/*
 * Builds the definition of one stick, prints it for debugging and exposes its fields by name
 * through a property registry. The constructor lays optional settings over the defaults declared
 * in the class; toString and the registry then work on the public fields directly. Each of the two
 * keeps its own list of fields, so a new field has to be added to both by hand.
 */
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

#include "vexel/input/gamepad/VxOrdinal.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

VxGamepadAnalogStick::VxGamepadAnalogStick(Int x_, Int y_, const std::optional<Settings>& settings)
    : x(x_), y(y_) {
    // Without settings the direction ids stay -1, the threshold 0.5 and the mode BOTH. Each
    // setting counts alone: with only up set to 20, rawUp is 20 and the other three ids stay -1.
    if (!settings) return;
    if (settings->up) rawUp = *settings->up;
    if (settings->down) rawDown = *settings->down;
    if (settings->left) rawLeft = *settings->left;
    if (settings->right) rawRight = *settings->right;
    if (settings->threshold) digitalThreshold = *settings->threshold;
    if (settings->mode) mode = *settings->mode;
}

String VxGamepadAnalogStick::toString() const {
    return VxStringUtil::getDebugString({
        LabelValuePair::weak("x", x),
        LabelValuePair::weak("y", y),
        LabelValuePair::weak("rawUp", rawUp),
        LabelValuePair::weak("rawDown", rawDown),
        LabelValuePair::weak("rawLeft", rawLeft),
        LabelValuePair::weak("rawRight", rawRight),
        LabelValuePair::weak("digitalThreshold", digitalThreshold),
        LabelValuePair::weak("mode", vxAnalogToDigitalModeName(mode)),
    });
}

const VxPropertyRegistry& VxGamepadAnalogStick::staticProperties() {
    // Built on the first call and shared by later ones.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.gamepad.VxGamepadAnalogStick");
        VxPropertyRegistry::Builder<VxGamepadAnalogStick>(reg)
            .field("x", &VxGamepadAnalogStick::x)
            .field("y", &VxGamepadAnalogStick::y)
            .field("rawUp", &VxGamepadAnalogStick::rawUp)
            .field("rawDown", &VxGamepadAnalogStick::rawDown)
            .field("rawLeft", &VxGamepadAnalogStick::rawLeft)
            .field("rawRight", &VxGamepadAnalogStick::rawRight)
            .field("digitalThreshold", &VxGamepadAnalogStick::digitalThreshold)
            .prop(
                "mode", [](VxGamepadAnalogStick& s) { return static_cast<Int>(s.mode); },
                [](VxGamepadAnalogStick& s, Int v) {
                    // The registry passes mode as its number, so reordering the enum changes what
                    // a given number means.
                    s.mode = vxOrdinal<VxAnalogToDigitalMode>(v, 3, "mode");
                });
        return reg;
    }();
    return r;
}

}  // namespace vexel
