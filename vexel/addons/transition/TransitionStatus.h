#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// What a transition, its effect and its tiles are doing.
struct TransitionStatus {
    // Covering the screen (tiles play "in").
    static constexpr Int IN = 0;
    // Uncovering it (tiles play "out").
    static constexpr Int OUT = 1;
    static constexpr Int EMPTY = 2;
    static constexpr Int FULL = 3;
    // A tile with no status shows its empty frame.
    static constexpr Int NO_STATUS = -1;
};

}  // namespace vexel
