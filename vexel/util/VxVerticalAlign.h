#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// Where something sits down the space it is given.
struct VxVerticalAlign {
    static constexpr Int TOP = 0;
    static constexpr Int CENTER = 1;
    static constexpr Int BOTTOM = 2;
};

}  // namespace vexel
