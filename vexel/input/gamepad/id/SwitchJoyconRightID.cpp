/*
 * Creates the model's single stick on axes 0 and 1, with direction buttons 22 to 25.
 */
#include "vexel/input/gamepad/id/SwitchJoyconRightID.h"

namespace vexel {

Ref<VxGamepadAnalogStick> SwitchJoyconRightID::LEFT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    0, 1, VxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});

}  // namespace vexel
