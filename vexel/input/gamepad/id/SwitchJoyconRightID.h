#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel {

// The raw ids of the right Switch joy-con held sideways: control positions in the device's list, or the
// virtual buttons of stick directions. -1: the model has no such control.
struct SwitchJoyconRightID {
    static constexpr Int ZR = 5;
    static constexpr Int A = 6;
    static constexpr Int X = 7;
    static constexpr Int B = 8;
    static constexpr Int Y = 9;
    static constexpr Int R = 10;
    static constexpr Int HOME = 11;
    static constexpr Int PLUS = 12;
    static constexpr Int LEFT_STICK_CLICK = 13;
    static constexpr Int SL = 15;
    static constexpr Int SR = 16;

    // Shared by every mapping of the model; replacing one affects mappings made afterwards.
    static Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
};

}  // namespace vexel
