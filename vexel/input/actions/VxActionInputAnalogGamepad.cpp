/*
 * Reads one gamepad input as a pair of values and passes it to updateValues, which moves the axis
 * states that check tests. The pad is looked up again at each update, so FIRST_ACTIVE can change
 * from one pad to another.
 */
#include "vexel/input/actions/VxActionInputAnalogGamepad.h"

#include "vexel/VxG.h"
#include "vexel/input/gamepad/VxGamepadManager.h"

namespace vexel {

using ID = VxGamepadInputID;

void VxActionInputAnalogGamepad::update() {
    if (deviceID == VxInputDeviceID::ALL) return;
    const VxGamepadManager* gamepads = VxG::gamepads.get();
    const VxGamepad* pad = nullptr;
    if (gamepads) {
        if (deviceID == VxInputDeviceID::FIRST_ACTIVE)
            pad = gamepads->getFirstActiveGamepad();
        else if (deviceID >= 0)
            pad = gamepads->getByID(deviceID);
    }
    if (!pad) {
        // Without a pad the axes go to zero, so a stick that was off centre when its pad vanished
        // is released.
        updateValues(0, 0);
        return;
    }
    switch (inputID) {
        case ID::LEFT_TRIGGER:
        case ID::RIGHT_TRIGGER:
        case ID::POINTER_X:
        case ID::POINTER_Y: updateValues(pad->getAxis(inputID), 0); break;
        case ID::LEFT_ANALOG_STICK:
        case ID::RIGHT_ANALOG_STICK: updateValues(pad->getXAxis(inputID), pad->getYAxis(inputID)); break;
        case ID::DPAD: {
            const VxGamepadButtonList& down = pad->pressed;
            // Left wins over right and up over down: with both left and right held, dx is -1.
            Float dx = down.get_DPAD_LEFT() ? -1 : (down.get_DPAD_RIGHT() ? 1 : 0);
            Float dy = down.get_DPAD_UP() ? -1 : (down.get_DPAD_DOWN() ? 1 : 0);
            updateValues(dx, dy);
            break;
        }
        default: break;
    }
}

}  // namespace vexel
