/*
 * Splits a signal one sample at a time with two integrators whose states carry over between calls.
 * set() must run before process() and may be repeated between samples, since it replaces the
 * coefficients and leaves those states alone.
 */
#include "tools/packgen/audio/StateVariableFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/packgen/audio/AudioBuffer.h"

namespace packgen::audio {

void StateVariableFilter::set(double hz, double resonance) {
    // Stays below half the sample rate, where tan() has its pole.
    hz = std::clamp(hz, 10.0, kSampleRate * 0.45);
    g_ = std::tan(std::numbers::pi * hz / kSampleRate);
    k_ = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.98);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

double StateVariableFilter::process(double x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (mode_) {
        case Mode::LowPass: return v2;
        case Mode::BandPass: return v1;
        case Mode::HighPass: return x - k_ * v1 - v2;
    }
    return v2;
}

}  // namespace packgen::audio
