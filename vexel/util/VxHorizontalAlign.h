#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// Where something sits across the space it is given.
struct VxHorizontalAlign {
    static constexpr Int LEFT = 0;
    static constexpr Int CENTER = 1;
    static constexpr Int RIGHT = 2;
};

}  // namespace vexel
