#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel {

// The raw ids of the Wii remote through the Mayflash adapter, alone (REMOTE_), with a nunchuk (NUNCHUK_) or
// with a classic controller (CLASSIC_): control positions in the device's list, or the virtual buttons of
// stick directions. -1: the model has no such control.
struct MayflashWiiRemoteID {
    static constexpr Int REMOTE_ONE = 8;
    static constexpr Int REMOTE_TWO = 9;
    static constexpr Int REMOTE_A = 10;
    static constexpr Int REMOTE_B = 11;
    static constexpr Int REMOTE_MINUS = 12;
    static constexpr Int REMOTE_PLUS = 13;
    static constexpr Int REMOTE_HOME = 19;
    static constexpr Int NUNCHUK_Z = 14;
    static constexpr Int NUNCHUK_C = 15;
    static constexpr Int NUNCHUK_DPAD_UP = 4;
    static constexpr Int NUNCHUK_DPAD_DOWN = 5;
    static constexpr Int NUNCHUK_DPAD_LEFT = 6;
    static constexpr Int NUNCHUK_DPAD_RIGHT = 7;
    static constexpr Int NUNCHUK_MINUS = 12;
    static constexpr Int NUNCHUK_PLUS = 13;
    static constexpr Int NUNCHUK_HOME = 19;
    static constexpr Int NUNCHUK_A = 10;
    static constexpr Int NUNCHUK_B = 11;
    static constexpr Int NUNCHUK_ONE = 8;
    static constexpr Int NUNCHUK_TWO = 9;
    static constexpr Int CLASSIC_Y = 8;
    static constexpr Int CLASSIC_X = 9;
    static constexpr Int CLASSIC_B = 10;
    static constexpr Int CLASSIC_A = 11;
    static constexpr Int CLASSIC_L = 12;
    static constexpr Int CLASSIC_R = 13;
    static constexpr Int CLASSIC_ZL = 14;
    static constexpr Int CLASSIC_ZR = 15;
    static constexpr Int CLASSIC_SELECT = 16;
    static constexpr Int CLASSIC_START = 17;
    static constexpr Int CLASSIC_HOME = 19;
    static constexpr Int CLASSIC_ONE = -1;
    static constexpr Int CLASSIC_TWO = -1;
    static constexpr Int CLASSIC_DPAD_UP = 4;
    static constexpr Int CLASSIC_DPAD_DOWN = 5;
    static constexpr Int CLASSIC_DPAD_LEFT = 6;
    static constexpr Int CLASSIC_DPAD_RIGHT = 7;
    static constexpr Int NUNCHUK_POINTER_X = 2;
    static constexpr Int NUNCHUK_POINTER_Y = 3;
    static constexpr Int LEFT_TRIGGER_FAKE = 4;
    static constexpr Int RIGHT_TRIGGER_FAKE = 5;
    static constexpr Int REMOTE_DPAD_UP = 22;
    static constexpr Int REMOTE_DPAD_DOWN = 23;
    static constexpr Int REMOTE_DPAD_LEFT = 24;
    static constexpr Int REMOTE_DPAD_RIGHT = 25;

    // The right stick's direction buttons take 30..33, above every other raw id of the model.
    // Shared by every mapping of the model; replacing one affects mappings made afterwards.
    static Ref<VxGamepadAnalogStick> REMOTE_DPAD;
    static Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace vexel
