/*
 * Looks up waves by their exact lower-case names and brings the oscillator's settings into range.
 */
#include "tools/packgen/audio/Oscillator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Error.h"

namespace packgen::audio {

Wave waveNamed(const std::string& name) {
    if (name == "sine") return Wave::Sine;
    if (name == "triangle") return Wave::Triangle;
    if (name == "saw") return Wave::Saw;
    if (name == "square") return Wave::Square;
    if (name == "pulse") return Wave::Pulse;
    if (name == "noise") return Wave::Noise;
    throw platform::Error("unknown wave \"" + name + "\"");
}

void Oscillator::setPulseWidth(double width) { width_ = std::clamp(width, 0.01, 0.99); }

// Keeps only the fractional part, so -0.25 becomes 0.75: next() subtracts at most one full cycle
// per sample.
void Oscillator::setPhase(double phase) { phase_ = phase - std::floor(phase); }

}  // namespace packgen::audio
