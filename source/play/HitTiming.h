#pragma once

#include <cmath>

namespace game {

// Note time - press time in ms, taken on a microsecond grid: both song times are rounded to
// whole microseconds and subtracted once, so a press exactly on a window's edge gets the same
// rating whatever float steps led to its time (the frame rate, the clock's sums). Times
// beyond a few centuries (or not finite) are subtracted as they are.
inline double hitDiffMs(double noteMs, double pressMs) {
    constexpr double LIMIT = 1e13;
    if (!(std::fabs(noteMs) < LIMIT && std::fabs(pressMs) < LIMIT)) return noteMs - pressMs;
    return static_cast<double>(std::llround(noteMs * 1000) - std::llround(pressMs * 1000)) / 1000;
}

}  // namespace game
