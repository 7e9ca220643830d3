#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel {

// The raw ids of XInput pads (and pads of no recognised model): control positions in the device's list, or
// the virtual buttons of stick directions. -1: the model has no such control.
struct XInputID {
    static constexpr Int A = 6;
    static constexpr Int B = 7;
    static constexpr Int X = 8;
    static constexpr Int Y = 9;
    static constexpr Int BACK = 10;
    static constexpr Int GUIDE = -1;
    static constexpr Int START = 12;
    static constexpr Int LEFT_STICK_CLICK = 13;
    static constexpr Int RIGHT_STICK_CLICK = 14;
    static constexpr Int LB = 15;
    static constexpr Int RB = 16;
    static constexpr Int DPAD_UP = 17;
    static constexpr Int DPAD_DOWN = 18;
    static constexpr Int DPAD_LEFT = 19;
    static constexpr Int DPAD_RIGHT = 20;
    static constexpr Int LEFT_TRIGGER = 4;
    static constexpr Int RIGHT_TRIGGER = 5;

    // Shared by every mapping of the model; replacing one affects mappings made afterwards.
    static Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace vexel
