#pragma once

#include "platform/core/Types.h"

namespace game {

// The song clock.
class Conductor {
public:
    // The timing window: safe frames (the save's "frames"), the safe zone in milliseconds
    // and the scale of the rating windows derived from it.
    static inline platform::Int safeFrames = 10;
    static inline platform::Float safeZoneOffset = 166;
    static inline platform::Float timeScale = 1;

    // Reads the save's "frames" into the timing window.
    static void recalculateTimings();
};

}  // namespace game
