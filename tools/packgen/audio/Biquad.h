#pragma once

#include <string>

namespace packgen::audio {

// A second-order filter with the coefficients of the well-known audio-EQ formulas, run in
// transposed direct form II with double state.
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass, Peak };

    // Reads "lp", "hp", "bp" or "peak"; throws on others.
    static Type typeNamed(const std::string& name);

    Biquad() = default;
    Biquad(Type type, double hz, double q, double gainDb = 0.0) { set(type, hz, q, gainDb); }

    // New coefficients; the state is kept, so the cutoff can move while a signal runs.
    void set(Type type, double hz, double q, double gainDb = 0.0);
    void reset() { z1_ = z2_ = 0.0; }
    double process(double x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

}  // namespace packgen::audio
