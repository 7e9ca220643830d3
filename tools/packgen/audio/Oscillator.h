#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "tools/packgen/audio/AudioBuffer.h"

#include "tools/packgen/audio/Random.h"

namespace packgen::audio {

enum class Wave { Sine, Triangle, Saw, Square, Pulse, Noise };

// Reads a wave name ("sine", "triangle", "saw", "square", "pulse", "noise"); throws on others.
Wave waveNamed(const std::string& name);

// One oscillator. Saw, square and pulse are band-limited with PolyBLEP corrections at their
// edges, so high notes do not alias into audible folds.
class Oscillator {
public:
    explicit Oscillator(Wave wave = Wave::Sine, uint64_t seed = 1) : wave_(wave), noise_(seed) {}

    // Duty cycle of the pulse wave, 0.01 to 0.99 (the square wave is 0.5).
    void setPulseWidth(double width);
    void setPhase(double phase);
    double phase() const { return phase_; }
    // The next sample, in [-1, 1], at frequency `hz`. Inline: the synth calls it for every
    // sample of every voice.
    double next(double hz) {
        const double dt = std::clamp(hz / kSampleRate, 0.0, 0.5);
        const double t = phase_;
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= 1.0;
        switch (wave_) {
            case Wave::Sine: return std::sin(2.0 * std::numbers::pi * t);
            case Wave::Triangle: return 1.0 - 4.0 * std::abs(t - 0.5);
            case Wave::Saw: return 2.0 * t - 1.0 - polyBlep(t, dt);
            case Wave::Square:
            case Wave::Pulse: {
                const double w = wave_ == Wave::Square ? 0.5 : width_;
                double v = t < w ? 1.0 : -1.0;
                v += polyBlep(t, dt);
                double fall = t - w;
                if (fall < 0.0) fall += 1.0;
                v -= polyBlep(fall, dt);
                // An uneven duty cycle has an offset of 2w - 1.
                return v - (2.0 * w - 1.0);
            }
            case Wave::Noise: return noise_.bipolar();
        }
        return 0.0;
    }

private:
    // The residual that turns a naive step at phase 0 into a band-limited one.
    static double polyBlep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }

    Wave wave_;
    double phase_ = 0.0;
    double width_ = 0.5;
    Random noise_;
};

}  // namespace packgen::audio
