#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// The mouse's sample of a replay record: global position, left button state and wheel.
struct MouseRecord {
    Int x = 0;
    Int y = 0;
    Int button = 0;
    Int wheel = 0;
    MouseRecord(Int x_ = 0, Int y_ = 0, Int button_ = 0, Int wheel_ = 0)
        : x(x_), y(y_), button(button_), wheel(wheel_) {}
};

}  // namespace vexel
