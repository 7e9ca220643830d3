#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel {

// The raw ids of PS Vita: control positions in the device's list, or the virtual buttons of
// stick directions. -1: the model has no such control.
struct PSVitaID {
    static constexpr Int X = 6;
    static constexpr Int CIRCLE = 7;
    static constexpr Int SQUARE = 8;
    static constexpr Int TRIANGLE = 9;
    static constexpr Int SELECT = 10;
    static constexpr Int START = 12;
    static constexpr Int L = 15;
    static constexpr Int R = 16;
    static constexpr Int DPAD_UP = 17;
    static constexpr Int DPAD_DOWN = 18;
    static constexpr Int DPAD_LEFT = 19;
    static constexpr Int DPAD_RIGHT = 20;

    // Shared by every mapping of the model; replacing one affects mappings made afterwards.
    static Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace vexel
