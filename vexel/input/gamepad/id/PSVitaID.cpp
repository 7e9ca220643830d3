/*
 * Builds the shared PS Vita sticks; their direction buttons take 21..28, starting right after
 * DPAD_RIGHT at 20, the highest control id.
 */
#include "vexel/input/gamepad/id/PSVitaID.h"

namespace vexel {

Ref<VxGamepadAnalogStick> PSVitaID::LEFT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    0, 1, VxGamepadAnalogStick::Settings{.up = 21, .down = 22, .left = 23, .right = 24});
Ref<VxGamepadAnalogStick> PSVitaID::RIGHT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    2, 3, VxGamepadAnalogStick::Settings{.up = 25, .down = 26, .left = 27, .right = 28});

}  // namespace vexel
