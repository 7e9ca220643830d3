#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel {

// The raw ids of the Wii remote alone (REMOTE_), with a nunchuk (NUNCHUK_) or with a classic controller
// (CLASSIC_); each numbers its controls anew: control positions in the device's list, or the virtual buttons
// of stick directions. -1: the model has no such control.
struct WiiRemoteID {
    static constexpr Int REMOTE_ONE = 9;
    static constexpr Int REMOTE_TWO = 10;
    static constexpr Int REMOTE_A = 11;
    static constexpr Int REMOTE_B = 12;
    static constexpr Int REMOTE_PLUS = 13;
    static constexpr Int REMOTE_MINUS = 14;
    static constexpr Int REMOTE_HOME = 15;
    static constexpr Int NUNCHUK_A = 9;
    static constexpr Int NUNCHUK_B = 10;
    static constexpr Int NUNCHUK_C = 11;
    static constexpr Int NUNCHUK_Z = 12;
    static constexpr Int NUNCHUK_ONE = 13;
    static constexpr Int NUNCHUK_TWO = 14;
    static constexpr Int NUNCHUK_PLUS = 15;
    static constexpr Int NUNCHUK_MINUS = 16;
    static constexpr Int NUNCHUK_HOME = 17;
    static constexpr Int NUNCHUK_DPAD_UP = 5;
    static constexpr Int NUNCHUK_DPAD_DOWN = 6;
    static constexpr Int NUNCHUK_DPAD_LEFT = 7;
    static constexpr Int NUNCHUK_DPAD_RIGHT = 8;
    static constexpr Int CLASSIC_A = 9;
    static constexpr Int CLASSIC_B = 10;
    static constexpr Int CLASSIC_Y = 11;
    static constexpr Int CLASSIC_X = 12;
    static constexpr Int CLASSIC_L = 13;
    static constexpr Int CLASSIC_R = 14;
    static constexpr Int CLASSIC_ZL = 15;
    static constexpr Int CLASSIC_ZR = 16;
    static constexpr Int CLASSIC_START = 17;
    static constexpr Int CLASSIC_SELECT = 18;
    static constexpr Int CLASSIC_HOME = 19;
    static constexpr Int CLASSIC_ONE = 20;
    static constexpr Int CLASSIC_TWO = 21;
    static constexpr Int CLASSIC_DPAD_UP = 5;
    static constexpr Int CLASSIC_DPAD_DOWN = 6;
    static constexpr Int CLASSIC_DPAD_LEFT = 7;
    static constexpr Int CLASSIC_DPAD_RIGHT = 8;
    static constexpr Int REMOTE_TILT_PITCH = 2;
    static constexpr Int REMOTE_TILT_ROLL = 3;
    static constexpr Int NUNCHUK_TILT_PITCH = 3;
    static constexpr Int NUNCHUK_TILT_ROLL = 2;
    static constexpr Int REMOTE_NULL_AXIS = 4;
    static constexpr Int NUNCHUK_NULL_AXIS = 4;
    static constexpr Int LEFT_TRIGGER_FAKE = 4;
    static constexpr Int RIGHT_TRIGGER_FAKE = 5;
    static constexpr Int REMOTE_DPAD_UP = 22;
    static constexpr Int REMOTE_DPAD_DOWN = 23;
    static constexpr Int REMOTE_DPAD_LEFT = 24;
    static constexpr Int REMOTE_DPAD_RIGHT = 25;
    static constexpr Int REMOTE_DPAD_X = 26;
    static constexpr Int REMOTE_DPAD_Y = 27;

    // Shared by every mapping of the model; replacing one affects mappings made afterwards.
    static Ref<VxGamepadAnalogStick> REMOTE_DPAD;
    static Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace vexel
