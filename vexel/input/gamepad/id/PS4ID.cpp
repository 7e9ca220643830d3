/*
 * Builds the shared PS4 sticks; their direction buttons fill 22..29, between DPAD_RIGHT at 20 and
 * TOUCHPAD_CLICK at 30, leaving no room above.
 */
#include "vexel/input/gamepad/id/PS4ID.h"

namespace vexel {

Ref<VxGamepadAnalogStick> PS4ID::LEFT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    0, 1, VxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});
Ref<VxGamepadAnalogStick> PS4ID::RIGHT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    2, 3, VxGamepadAnalogStick::Settings{.up = 26, .down = 27, .left = 28, .right = 29});

}  // namespace vexel
