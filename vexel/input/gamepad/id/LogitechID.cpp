/*
 * Builds the shared Logitech sticks; their direction buttons take 24..31, above DPAD_RIGHT at 19,
 * so they never collide with a real control's id.
 */
#include "vexel/input/gamepad/id/LogitechID.h"

namespace vexel {

Ref<VxGamepadAnalogStick> LogitechID::LEFT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    0, 1, VxGamepadAnalogStick::Settings{.up = 24, .down = 25, .left = 26, .right = 27});
Ref<VxGamepadAnalogStick> LogitechID::RIGHT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    2, 3, VxGamepadAnalogStick::Settings{.up = 28, .down = 29, .left = 30, .right = 31});

}  // namespace vexel
