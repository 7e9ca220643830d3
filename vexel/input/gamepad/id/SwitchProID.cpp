/*
 * Builds the pad's two sticks at static initialisation; their direction buttons, 22 to 29, start
 * right after CAPTURE at 21.
 */
#include "vexel/input/gamepad/id/SwitchProID.h"

namespace vexel {

Ref<VxGamepadAnalogStick> SwitchProID::LEFT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    0, 1, VxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});
Ref<VxGamepadAnalogStick> SwitchProID::RIGHT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    2, 3, VxGamepadAnalogStick::Settings{.up = 26, .down = 27, .left = 28, .right = 29});

}  // namespace vexel
