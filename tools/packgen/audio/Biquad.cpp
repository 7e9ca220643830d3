/*
 * Computes the coefficients that Biquad::process runs on, from a filter type, a frequency, a Q and
 * a gain. typeNamed supplies the type from its short name.
 */
#include "tools/packgen/audio/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Error.h"
#include "tools/packgen/audio/AudioBuffer.h"

namespace packgen::audio {

Biquad::Type Biquad::typeNamed(const std::string& name) {
    if (name == "lp") return Type::LowPass;
    if (name == "hp") return Type::HighPass;
    if (name == "bp") return Type::BandPass;
    if (name == "peak") return Type::Peak;
    throw platform::Error("unknown filter type \"" + name + "\"");
}

void Biquad::set(Type type, double hz, double q, double gainDb) {
    // The upper limit is 21609 Hz, just under half the sample rate, and the floor on q keeps the
    // division for alpha finite.
    hz = std::clamp(hz, 10.0, kSampleRate * 0.49);
    q = std::max(q, 0.05);
    const double w = 2.0 * std::numbers::pi * hz / kSampleRate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    double b0, b1, b2, a0, a1, a2;
    switch (type) {
        case Type::LowPass:
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case Type::HighPass:
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case Type::BandPass:
            b0 = alpha, b1 = 0, b2 = -alpha;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case Type::Peak:
        default: {
            // Divides by 40, not 20, because the gain at the centre is a squared: +6 dB gives a of
            // about 1.41 and a gain of about 2.
            const double a = std::pow(10.0, gainDb / 40.0);
            b0 = 1 + alpha * a, b1 = -2 * cw, b2 = 1 - alpha * a;
            a0 = 1 + alpha / a, a1 = -2 * cw, a2 = 1 - alpha / a;
            break;
        }
    }
    // Dividing by a0 here saves process a division per sample. All types give an a0 above 1.
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

}  // namespace packgen::audio
