/*
 * Builds the shared MFi sticks on 0/1 and 2/3; their direction buttons take 21..24 and 25..28, so
 * the two sticks never overlap.
 */
#include "vexel/input/gamepad/id/MFiID.h"

namespace vexel {

Ref<VxGamepadAnalogStick> MFiID::LEFT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    0, 1, VxGamepadAnalogStick::Settings{.up = 21, .down = 22, .left = 23, .right = 24});
Ref<VxGamepadAnalogStick> MFiID::RIGHT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    2, 3, VxGamepadAnalogStick::Settings{.up = 25, .down = 26, .left = 27, .right = 28});

}  // namespace vexel
