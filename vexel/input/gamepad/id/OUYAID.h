#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel {

// The raw ids of OUYA pads: control positions in the device's list, or the virtual buttons of
// stick directions. -1: the model has no such control.
struct OUYAID {
    static constexpr Int O = 6;
    static constexpr Int U = 8;
    static constexpr Int Y = 9;
    static constexpr Int A = 7;
    static constexpr Int LB = 15;
    static constexpr Int RB = 16;
    static constexpr Int LEFT_STICK_CLICK = 13;
    static constexpr Int RIGHT_STICK_CLICK = 14;
    static constexpr Int HOME = 0x1000012;
    static constexpr Int LEFT_TRIGGER = 4;
    static constexpr Int RIGHT_TRIGGER = 5;
    static constexpr Int DPAD_LEFT = 19;
    static constexpr Int DPAD_RIGHT = 20;
    static constexpr Int DPAD_DOWN = 18;
    static constexpr Int DPAD_UP = 17;

    // Shared by every mapping of the model; replacing one affects mappings made afterwards.
    static Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace vexel
