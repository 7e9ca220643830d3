#pragma once

#include <string>
#include <vector>

#include "platform/core/Dynamic.h"
#include "tools/packgen/audio/AudioBuffer.h"

namespace packgen::audio {

// A short sound made from a recipe: layers of tones, noise or drum hits, each with its own
// start, pitch sweep, envelope, filter, repeats and position, then reverb and delay, and a
// peak level.
//
//   {"length": 0.3, "peak": -3, "reverb": 0.2,
//    "layers": [{"wave": "square", "freq": 880, "to": 440, "decay": 0.12, "lp": 3000},
//               {"wave": "noise", "at": 0.01, "decay": 0.02, "hp": 5000, "gain": 0.3},
//               {"wave": "sine", "notes": "C5/1 E5/1 G5/2", "step": 0.08, "release": 0.1}]}
//
// Layer keys: wave (an oscillator, or a drum: kick, snare, clap, hat, openhat, tom, lowtom,
// rim, crash), at, freq or note, to (end pitch), glide (sweep seconds), notes and step (a
// sequence), attack, hold, decay (time constant of the fall after the hold), sustain and
// release (with a sustain level the fall stops there until the hold ends),
// lp, hp, bp (Hz, with lpTo/hpTo/bpTo to sweep), q, vibrato [rate, semitones], tremolo [rate,
// depth], fm {ratio, index, decay}, width, drive, gain, pan, repeat {count, every, gain,
// pitch}. Recipe keys: length, peak (dBFS, default -3), reverb, room, delay {seconds,
// feedback, mix}, layers.
class SoundRecipe {
public:
    // Throws Error naming `name` and the key at fault.
    SoundRecipe(const platform::Dynamic& recipe, const std::string& name);

    AudioBuffer render(uint64_t seed) const;
    double length() const { return length_; }

private:
    platform::Dynamic recipe_;
    std::string name_;
    double length_ = 0.5;
};

}  // namespace packgen::audio
