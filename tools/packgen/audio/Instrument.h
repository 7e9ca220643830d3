#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Dynamic.h"
#include "tools/packgen/audio/AudioBuffer.h"
#include "tools/packgen/audio/Envelope.h"
#include "tools/packgen/audio/Oscillator.h"

namespace packgen::audio {

// A synth voice made from a preset record: two oscillators (or a two-operator FM pair), a sub
// oscillator and noise, a state-variable filter with its own envelope, an amplitude envelope,
// vibrato, drive, unison voices spread across the stereo field.
class Instrument {
public:
    // Reads a preset record; unknown keys and values of the wrong type are errors naming the key.
    explicit Instrument(const platform::Dynamic& preset);

    // Adds a note into `out`: it starts at `start` seconds, its gate is open for `gate` seconds
    // and it rings out by its release. `note` is a note number, `velocity` 0 to 1.
    void play(AudioBuffer& out, double start, double gate, double note, double velocity, uint64_t seed) const;

    // Seconds a note sounds after its gate closes.
    double tail() const { return amp_.tail(); }
    double reverbSend() const { return reverb_; }
    double delaySend() const { return delay_; }

private:
    Wave wave1_ = Wave::Saw, wave2_ = Wave::Saw;
    double mix2_ = 0, detuneCents_ = 0, octave2_ = 0, width_ = 0.5;
    double sub_ = 0, noise_ = 0;
    int unison_ = 1;
    double spread_ = 0.3, unisonDetune_ = 8;
    bool fm_ = false;
    double fmRatio_ = 2, fmIndex_ = 0, fmDecay_ = 0.5;
    enum class FilterKind { None, LowPass, BandPass, HighPass } filter_ = FilterKind::LowPass;
    double cutoff_ = 4000, resonance_ = 0.1, envAmount_ = 0, keyTrack_ = 0;
    Envelope filterEnv_{0.001, 0.2, 0.0, 0.1};
    Envelope amp_{0.005, 0.2, 0.8, 0.08};
    double vibratoRate_ = 5.5, vibratoDepth_ = 0, vibratoDelay_ = 0.2;
    double drive_ = 0, glideDown_ = 0, glideTime_ = 0.05;
    double gain_ = 0.5, pan_ = 0, reverb_ = 0, delay_ = 0;
};

}  // namespace packgen::audio
