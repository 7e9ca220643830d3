/*
 * Copies whether a gamepad input is down into a mirror VxInput, which check compares with the
 * trigger. The mirror gets one press or release per update and works out its own just-changed
 * states from them, so update only has to find out down or up.
 */
#include "vexel/input/actions/VxActionInputDigitalGamepad.h"

#include "vexel/VxG.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"

namespace vexel {

namespace {
void follow(VxInput& mirror, Bool down) {
    if (down)
        mirror.press();
    else
        mirror.release();
}
}  // namespace

void VxActionInputDigitalGamepad::update() {
    const VxGamepadManager* gamepads = VxG::gamepads.get();
    if (deviceID == VxInputDeviceID::ALL) {
        // A fresh press counts as down too; with no gamepad manager the mirror is released.
        follow(input, gamepads && (gamepads->anyHasState(inputID, VxInputState::PRESSED) ||
                                   gamepads->anyHasState(inputID, VxInputState::JUST_PRESSED)));
        return;
    }
    const VxGamepad* pad = nullptr;
    if (gamepads) {
        if (deviceID == VxInputDeviceID::FIRST_ACTIVE)
            pad = gamepads->getFirstActiveGamepad();
        else if (deviceID >= 0)
            pad = gamepads->getByID(deviceID);
    }
    if (!pad) {
        input.release();
        return;
    }
    // Here the pad's released list decides instead of the held state: the mirror is released
    // whenever that list reports anything.
    if (inputID == VxGamepadInputID::ANY && trigger == VxInputState::RELEASED) {
        follow(input, !pad->released.get_ANY());
        return;
    }
    follow(input, pad->checkStatus(inputID, VxInputState::PRESSED) ||
                      pad->checkStatus(inputID, VxInputState::JUST_PRESSED));
}

String VxActionInputDigitalGamepad::toString() const {
    return "VxActionInputDigitalGamepad{inputID:" + std::to_string(inputID) +
           ",trigger:" + std::to_string(trigger) + ",deviceID:" + std::to_string(deviceID) +
           ",device:" + vxInputDeviceName(device) + ",type:" + vxInputTypeName(type) + "}";
}

}  // namespace vexel
