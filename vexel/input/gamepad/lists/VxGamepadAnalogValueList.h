#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxGamepad;

// Stick, trigger and pointer values of a pad, dead zone applied (sticks by the pad's dead-zone
// mode, the other axes each on its own).
class VxGamepadAnalogValueList {
public:
    VX_PROPERTIES_ROOT(VxGamepadAnalogValueList)

    explicit VxGamepadAnalogValueList(VxGamepad* gamepad) : gamepad(gamepad) {}

    VxGamepad* gamepad;

    Float getXAxis(Int stickID) const;
    Float getYAxis(Int stickID) const;
    Float getAxis(Int id) const;

    Float get_LEFT_STICK_X() const { return getXAxis(VxGamepadInputID::LEFT_ANALOG_STICK); }
    Float get_LEFT_STICK_Y() const { return getYAxis(VxGamepadInputID::LEFT_ANALOG_STICK); }
    Float get_RIGHT_STICK_X() const { return getXAxis(VxGamepadInputID::RIGHT_ANALOG_STICK); }
    Float get_RIGHT_STICK_Y() const { return getYAxis(VxGamepadInputID::RIGHT_ANALOG_STICK); }
    Float get_LEFT_TRIGGER() const { return getAxis(VxGamepadInputID::LEFT_TRIGGER); }
    Float get_RIGHT_TRIGGER() const { return getAxis(VxGamepadInputID::RIGHT_TRIGGER); }
    Float get_POINTER_X() const { return getAxis(VxGamepadInputID::POINTER_X); }
    Float get_POINTER_Y() const { return getAxis(VxGamepadInputID::POINTER_Y); }
};

}  // namespace vexel
