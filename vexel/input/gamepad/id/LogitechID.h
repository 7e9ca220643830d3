#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel {

// The raw ids of Logitech pads: control positions in the device's list, or the virtual buttons of
// stick directions. -1: the model has no such control.
struct LogitechID {
    static constexpr Int ONE = 0;
    static constexpr Int TWO = 1;
    static constexpr Int THREE = 2;
    static constexpr Int FOUR = 3;
    static constexpr Int FIVE = 4;
    static constexpr Int SIX = 5;
    static constexpr Int SEVEN = 6;
    static constexpr Int EIGHT = 7;
    static constexpr Int NINE = 8;
    static constexpr Int TEN = 9;
    static constexpr Int LEFT_STICK_CLICK = 10;
    static constexpr Int RIGHT_STICK_CLICK = 11;
    static constexpr Int DPAD_UP = 16;
    static constexpr Int DPAD_DOWN = 17;
    static constexpr Int DPAD_LEFT = 18;
    static constexpr Int DPAD_RIGHT = 19;
    static constexpr Int LOGITECH = -5;

    // Shared by every mapping of the model; replacing one affects mappings made afterwards.
    static Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace vexel
