/*
 * Gives milliseconds from a steady clock, counted from the first use of Clock, or from a number
 * set by hand. The manual flag in the shared state picks which one nowMs, and through it getTimer,
 * reads.
 */
#include "platform/core/Clock.h"

#include <chrono>

#include "platform/core/Num.h"

namespace platform {

namespace {
struct ClockState {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool manual = false;
    double manualMs = 0;
};
ClockState& state() {
    static ClockState s;
    return s;
}
}  // namespace

double Clock::nowMs() {
    ClockState& s = state();
    if (s.manual) return s.manualMs;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s.start).count();
}

Int Clock::getTimer() { return num::toInt(nowMs()); }

void Clock::useManual(double startMs) {
    state().manual = true;
    state().manualMs = startMs;
}

// The real start is kept, so time spent on the manual clock still counts.
void Clock::useReal() { state().manual = false; }

bool Clock::isManual() { return state().manual; }

void Clock::advance(double ms) { state().manualMs += ms; }

void Clock::set(double ms) { state().manualMs = ms; }

}  // namespace platform
