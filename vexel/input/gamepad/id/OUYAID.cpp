/*
 * Builds the shared OUYA sticks; their direction buttons take 23..30, clear of DPAD_RIGHT at 20
 * and of the far larger HOME.
 */
#include "vexel/input/gamepad/id/OUYAID.h"

namespace vexel {

Ref<VxGamepadAnalogStick> OUYAID::LEFT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    0, 1, VxGamepadAnalogStick::Settings{.up = 23, .down = 24, .left = 25, .right = 26});
Ref<VxGamepadAnalogStick> OUYAID::RIGHT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    2, 3, VxGamepadAnalogStick::Settings{.up = 27, .down = 28, .left = 29, .right = 30});

}  // namespace vexel
