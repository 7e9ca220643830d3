#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel {

// The raw ids of Switch Pro controllers: control positions in the device's list, or the virtual buttons of
// stick directions. -1: the model has no such control.
struct SwitchProID {
    static constexpr Int ZL = 4;
    static constexpr Int ZR = 5;
    static constexpr Int B = 6;
    static constexpr Int A = 7;
    static constexpr Int Y = 8;
    static constexpr Int X = 9;
    static constexpr Int MINUS = 10;
    static constexpr Int HOME = 11;
    static constexpr Int PLUS = 12;
    static constexpr Int LEFT_STICK_CLICK = 13;
    static constexpr Int RIGHT_STICK_CLICK = 14;
    static constexpr Int L = 15;
    static constexpr Int R = 16;
    static constexpr Int DPAD_UP = 17;
    static constexpr Int DPAD_DOWN = 18;
    static constexpr Int DPAD_LEFT = 19;
    static constexpr Int DPAD_RIGHT = 20;
    static constexpr Int CAPTURE = 21;

    // Shared by every mapping of the model; replacing one affects mappings made afterwards.
    static Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace vexel
