/*
 * Computes a note's level straight from its time, keeping no state between calls.
 */
#include "tools/packgen/audio/Envelope.h"

#include <cmath>

namespace packgen::audio {

namespace {

double held(const Envelope& e, double t) {
    if (t < e.attack) return t / e.attack;
    const double d = t - e.attack;
    if (e.decay <= 0) return e.sustain;
    return e.sustain + (1.0 - e.sustain) * std::exp(-d / e.decay);
}

}  // namespace

double Envelope::at(double t, double gate) const {
    if (t < 0) return 0.0;
    if (t < gate) return held(*this, t);
    // The release starts from the level reached: a 2 ms gate in a 5 ms attack releases from 0.4.
    const double level = held(*this, gate);
    if (release <= 0) return 0.0;
    const double r = (t - gate) / release;
    return r > 9.2 ? 0.0 : level * std::exp(-r);
}

}  // namespace packgen::audio
