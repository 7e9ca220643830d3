#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxGamepad;

// Stick movement for one state: with JUST_PRESSED whether a stick has just left the dead zone
// (justMoved), with JUST_RELEASED whether it has just come back (justReleased). The axis
// buttons of a stick are pressed while the axis is outside the dead zone.
class VxGamepadAnalogStateList {
public:
    VX_PROPERTIES_ROOT(VxGamepadAnalogStateList)

    VxGamepadAnalogStateList(Int status, VxGamepad* gamepad) : gamepad(gamepad), status(status) {}

    VxGamepad* gamepad;
    Int status;

    Bool checkX(Int stickID) const;
    Bool checkY(Int stickID) const;
    // The stick as a whole: both axes have the state, or one has it and the other rests.
    Bool checkXY(Int stickID) const;
    Bool checkRaw(Int rawID, Int state) const;

    Bool get_LEFT_STICK() const { return checkXY(VxGamepadInputID::LEFT_ANALOG_STICK); }
    Bool get_LEFT_STICK_X() const { return checkX(VxGamepadInputID::LEFT_ANALOG_STICK); }
    Bool get_LEFT_STICK_Y() const { return checkY(VxGamepadInputID::LEFT_ANALOG_STICK); }
    Bool get_RIGHT_STICK() const { return checkXY(VxGamepadInputID::RIGHT_ANALOG_STICK); }
    Bool get_RIGHT_STICK_X() const { return checkX(VxGamepadInputID::RIGHT_ANALOG_STICK); }
    Bool get_RIGHT_STICK_Y() const { return checkY(VxGamepadInputID::RIGHT_ANALOG_STICK); }
};

}  // namespace vexel
