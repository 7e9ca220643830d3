#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel {

// The raw ids of PS4 pads: control positions in the device's list, or the virtual buttons of
// stick directions. -1: the model has no such control.
struct PS4ID {
    static constexpr Int X = 6;
    static constexpr Int CIRCLE = 7;
    static constexpr Int SQUARE = 8;
    static constexpr Int TRIANGLE = 9;
    static constexpr Int PS = 11;
    static constexpr Int OPTIONS = 12;
    static constexpr Int LEFT_STICK_CLICK = 13;
    static constexpr Int RIGHT_STICK_CLICK = 14;
    static constexpr Int L1 = 15;
    static constexpr Int R1 = 16;
    static constexpr Int SHARE = 10;
    static constexpr Int TOUCHPAD_CLICK = 30;
    static constexpr Int L2 = 4;
    static constexpr Int R2 = 5;
    static constexpr Int DPAD_UP = 17;
    static constexpr Int DPAD_DOWN = 18;
    static constexpr Int DPAD_LEFT = 19;
    static constexpr Int DPAD_RIGHT = 20;

    // Shared by every mapping of the model; replacing one affects mappings made afterwards.
    static Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace vexel
