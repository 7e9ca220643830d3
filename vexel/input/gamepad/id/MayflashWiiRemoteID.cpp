/*
 * Builds the remote's d-pad and the two sticks as shared objects, each with its own four direction
 * ids.
 */
#include "vexel/input/gamepad/id/MayflashWiiRemoteID.h"

namespace vexel {

// Reads the same pair 0/1 as the left stick, but reports on 22..25 instead of 26..29, which keeps
// the two apart. These ids must equal REMOTE_DPAD_UP to REMOTE_DPAD_RIGHT.
Ref<VxGamepadAnalogStick> MayflashWiiRemoteID::REMOTE_DPAD = makeRef<VxGamepadAnalogStick>(
    0, 1,
    VxGamepadAnalogStick::Settings{.up = 22,
                                   .down = 23,
                                   .left = 24,
                                   .right = 25,
                                   .threshold = 0.5,
                                   .mode = VxAnalogToDigitalMode::ONLY_DIGITAL});
Ref<VxGamepadAnalogStick> MayflashWiiRemoteID::LEFT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    0, 1, VxGamepadAnalogStick::Settings{.up = 26, .down = 27, .left = 28, .right = 29});
Ref<VxGamepadAnalogStick> MayflashWiiRemoteID::RIGHT_ANALOG_STICK = makeRef<VxGamepadAnalogStick>(
    2, 3, VxGamepadAnalogStick::Settings{.up = 30, .down = 31, .left = 32, .right = 33});

}  // namespace vexel
