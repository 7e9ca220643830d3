#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// The state of one digital input as the game sees it in a step. Any other value matches
// nothing.
struct VxInputState {
    static constexpr Int JUST_RELEASED = -1;
    static constexpr Int RELEASED = 0;
    static constexpr Int PRESSED = 1;
    static constexpr Int JUST_PRESSED = 2;
};

}  // namespace vexel
