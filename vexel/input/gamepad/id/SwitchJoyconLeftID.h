#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel {

// The raw ids of the left Switch joy-con held sideways: control positions in the device's list, or the
// virtual buttons of stick directions. -1: the model has no such control.
struct SwitchJoyconLeftID {
    static constexpr Int ZL = 4;
    static constexpr Int DOWN = 6;
    static constexpr Int RIGHT = 7;
    static constexpr Int LEFT = 8;
    static constexpr Int UP = 9;
    static constexpr Int L = 10;
    static constexpr Int MINUS = 12;
    static constexpr Int LEFT_STICK_CLICK = 13;
    static constexpr Int SL = 15;
    static constexpr Int SR = 16;
    static constexpr Int CAPTURE = 21;

    // Shared by every mapping of the model; replacing one affects mappings made afterwards.
    static Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
};

}  // namespace vexel
