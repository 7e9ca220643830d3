#pragma once

namespace packgen::audio {

// A zero-delay-feedback state-variable filter. It stays stable while its cutoff sweeps every
// sample, which the synth voices' filter envelopes do.
class StateVariableFilter {
public:
    enum class Mode { LowPass, BandPass, HighPass };

    explicit StateVariableFilter(Mode mode = Mode::LowPass) : mode_(mode) {}

    // `resonance` 0 (flat) to just below 1 (ringing).
    void set(double hz, double resonance);
    double process(double x);

private:
    Mode mode_;
    double g_ = 0, k_ = 2, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0;
};

}  // namespace packgen::audio
