#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// Which axes of an analog binding decide whether its trigger holds.
struct AnalogAxisMode {
    static constexpr Int X_ONLY = 0;
    static constexpr Int Y_ONLY = 1;
    static constexpr Int BOTH_AXES = 2;
    static constexpr Int ANY_AXIS = 3;
};

}  // namespace vexel
