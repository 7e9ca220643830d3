/*
 * Gives each input id a getter that passes that id to the inherited check(), which answers for the
 * list's status through the pad's mapping. The getters differ only in the id, so lists for
 * different states share this one class. The properties are generated separately from the id
 * names; a new id therefore needs a getter here, and a place within the loop's range in
 * staticProperties().
 */
#pragma once

#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/lists/VxBaseGamepadList.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// One bool per input id for the list's state: pad.pressed.get_A(), pad.justReleased.get_DPAD_UP().
// An id that the model lacks, or whose button the pad has not read yet, answers false.
class VxGamepadButtonList : public VxBaseGamepadList {
public:
    // Not the ROOT form, because the registry of this class has the base list's registry as its
    // parent.
    VX_PROPERTIES(VxGamepadButtonList)

    using VxBaseGamepadList::VxBaseGamepadList;

    // The id is an abstract one, and the mapping chooses the control: LogitechMapping puts A on
    // the button labelled 2.
    Bool get_A() const { return check(VxGamepadInputID::A); }
    Bool get_B() const { return check(VxGamepadInputID::B); }
    Bool get_X() const { return check(VxGamepadInputID::X); }
    Bool get_Y() const { return check(VxGamepadInputID::Y); }
    // May be a differently named control: with a classic controller, MayflashWiiRemoteMapping puts
    // CLASSIC_ZL here and CLASSIC_L on LEFT_TRIGGER.
    Bool get_LEFT_SHOULDER() const { return check(VxGamepadInputID::LEFT_SHOULDER); }
    Bool get_RIGHT_SHOULDER() const { return check(VxGamepadInputID::RIGHT_SHOULDER); }
    Bool get_BACK() const { return check(VxGamepadInputID::BACK); }
    Bool get_START() const { return check(VxGamepadInputID::START); }
    Bool get_LEFT_STICK_CLICK() const { return check(VxGamepadInputID::LEFT_STICK_CLICK); }
    Bool get_RIGHT_STICK_CLICK() const { return check(VxGamepadInputID::RIGHT_STICK_CLICK); }
    Bool get_GUIDE() const { return check(VxGamepadInputID::GUIDE); }
    Bool get_DPAD_UP() const { return check(VxGamepadInputID::DPAD_UP); }
    Bool get_DPAD_DOWN() const { return check(VxGamepadInputID::DPAD_DOWN); }
    Bool get_DPAD_LEFT() const { return check(VxGamepadInputID::DPAD_LEFT); }
    Bool get_DPAD_RIGHT() const { return check(VxGamepadInputID::DPAD_RIGHT); }
    // A separate id from LEFT_TRIGGER; the tables of LogitechMapping, MFiMapping and
    // MayflashWiiRemoteMapping have rows for LEFT_TRIGGER and none for this one.
    Bool get_LEFT_TRIGGER_BUTTON() const { return check(VxGamepadInputID::LEFT_TRIGGER_BUTTON); }
    Bool get_RIGHT_TRIGGER_BUTTON() const { return check(VxGamepadInputID::RIGHT_TRIGGER_BUTTON); }
    // A yes-or-no answer for the state; the trigger's analog value comes from
    // VxGamepadAnalogValueList.
    Bool get_LEFT_TRIGGER() const { return check(VxGamepadInputID::LEFT_TRIGGER); }
    Bool get_RIGHT_TRIGGER() const { return check(VxGamepadInputID::RIGHT_TRIGGER); }
    // For movement of a stick as a whole, VxGamepadAnalogStateList::checkXY looks at both axes.
    Bool get_LEFT_ANALOG_STICK() const { return check(VxGamepadInputID::LEFT_ANALOG_STICK); }
    Bool get_RIGHT_ANALOG_STICK() const { return check(VxGamepadInputID::RIGHT_ANALOG_STICK); }
    Bool get_DPAD() const { return check(VxGamepadInputID::DPAD); }
    Bool get_TILT_PITCH() const { return check(VxGamepadInputID::TILT_PITCH); }
    Bool get_TILT_ROLL() const { return check(VxGamepadInputID::TILT_ROLL); }
    Bool get_POINTER_X() const { return check(VxGamepadInputID::POINTER_X); }
    Bool get_POINTER_Y() const { return check(VxGamepadInputID::POINTER_Y); }
    Bool get_EXTRA_0() const { return check(VxGamepadInputID::EXTRA_0); }
    Bool get_EXTRA_1() const { return check(VxGamepadInputID::EXTRA_1); }
    Bool get_EXTRA_2() const { return check(VxGamepadInputID::EXTRA_2); }
    Bool get_EXTRA_3() const { return check(VxGamepadInputID::EXTRA_3); }
    // Stick directions have no rows in the mapping tables; getRawID looks for them among the
    // sticks' direction buttons after the table has given -1.
    Bool get_LEFT_STICK_DIGITAL_UP() const { return check(VxGamepadInputID::LEFT_STICK_DIGITAL_UP); }
    Bool get_LEFT_STICK_DIGITAL_RIGHT() const { return check(VxGamepadInputID::LEFT_STICK_DIGITAL_RIGHT); }
    Bool get_LEFT_STICK_DIGITAL_DOWN() const { return check(VxGamepadInputID::LEFT_STICK_DIGITAL_DOWN); }
    Bool get_LEFT_STICK_DIGITAL_LEFT() const { return check(VxGamepadInputID::LEFT_STICK_DIGITAL_LEFT); }
    Bool get_RIGHT_STICK_DIGITAL_UP() const { return check(VxGamepadInputID::RIGHT_STICK_DIGITAL_UP); }
    Bool get_RIGHT_STICK_DIGITAL_RIGHT() const { return check(VxGamepadInputID::RIGHT_STICK_DIGITAL_RIGHT); }
    Bool get_RIGHT_STICK_DIGITAL_DOWN() const { return check(VxGamepadInputID::RIGHT_STICK_DIGITAL_DOWN); }
    Bool get_RIGHT_STICK_DIGITAL_LEFT() const { return check(VxGamepadInputID::RIGHT_STICK_DIGITAL_LEFT); }
};

}  // namespace vexel
