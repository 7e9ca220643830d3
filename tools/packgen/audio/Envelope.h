#pragma once

namespace packgen::audio {

// An ADSR envelope evaluated at a time, for notes whose length is known in advance: a linear
// attack, an exponential decay to the sustain level, and an exponential release after the gate.
struct Envelope {
    double attack = 0.005;  // seconds to full level
    double decay = 0.1;     // time constant of the fall to `sustain`, seconds
    double sustain = 1.0;   // level while held, 0 to 1
    double release = 0.05;  // time constant after the gate closes, seconds

    // Level at `t` seconds after the onset of a note whose gate is open for `gate` seconds.
    double at(double t, double gate) const;
    // Seconds after the gate closes until the level is below -60 dB.
    double tail() const { return release * 6.9; }
};

}  // namespace packgen::audio
