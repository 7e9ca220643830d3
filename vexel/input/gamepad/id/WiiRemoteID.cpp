/*
 * Builds the sticks for the remote and its extensions at static initialisation.
 */
#include "vexel/input/gamepad/id/WiiRemoteID.h"

namespace vexel {

// The direction ids equal REMOTE_DPAD_UP to REMOTE_DPAD_RIGHT (22 to 25); change both together.
Ref<VxGamepadAnalogStick> WiiRemoteID::REMOTE_DPAD = makeRef<VxGamepadAnalogStick>(
    0, 1,
    VxGamepadAnalogStick::Settings{.up = 22,
                                   .down = 23,
                                   .left = 24,
                                   .right = 25,
                                   .threshold = 0.5,
                                   .mode = VxAnalogToDigitalMode::ONLY_DIGITAL});
// Directions start at 28 since the REMOTE_DPAD_ constants take 22 to 27.
Ref<VxGamepadAnalogStick> WiiRemoteID::LEFT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    0, 1, VxGamepadAnalogStick::Settings{.up = 28, .down = 29, .left = 30, .right = 31});
Ref<VxGamepadAnalogStick> WiiRemoteID::RIGHT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    2, 3, VxGamepadAnalogStick::Settings{.up = 32, .down = 33, .left = 34, .right = 35});

}  // namespace vexel
