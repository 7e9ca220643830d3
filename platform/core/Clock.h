#pragma once

#include "platform/core/Types.h"

namespace platform {

// The one platform clock. Real time by default; tests switch to the manual clock and step
// it themselves, so nothing reads the wall clock behind their back.
class Clock {
public:
    // Milliseconds since the clock started, truncated to an Int.
    static Int getTimer();
    // Milliseconds since the clock started, with fractions.
    static double nowMs();

    static void useManual(double startMs = 0);
    static void useReal();
    static bool isManual();
    // Manual clock only.
    static void advance(double ms);
    static void set(double ms);
};

inline Int getTimer() { return Clock::getTimer(); }

}  // namespace platform
