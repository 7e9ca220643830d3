#include "platform/media/Limiter.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr float HEADROOM = 1.0f - Limiter::THRESHOLD;
// A top this close to the envelope holds it as one at the envelope would.
constexpr float HOLD_MATCH = 0.99f;
}  // namespace

Limiter::Limiter(int32_t sampleRate)
    : release_(static_cast<float>(std::exp(-1.0 / (RELEASE_SECONDS * std::max(sampleRate, 1))))),
      hold_(static_cast<int32_t>(HOLD_SECONDS * std::max(sampleRate, 1))) {}

float Limiter::knee(float envelope) noexcept {
    const float u = (envelope - THRESHOLD) / HEADROOM;
    return THRESHOLD + HEADROOM * u / (1.0f + u);
}

float Limiter::gain() const noexcept { return envelope_ > THRESHOLD ? knee(envelope_) / envelope_ : 1.0f; }

void Limiter::process(float* samples, int32_t frames) noexcept {
    float env = envelope_;
    int32_t holdLeft = holdLeft_;
    const float release = release_;
    for (int32_t i = 0; i < frames; ++i) {
        float& l = samples[2 * i];
        float& r = samples[2 * i + 1];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        if (peak >= env) {
            env = peak;
            holdLeft = hold_;
        } else if (peak >= env * HOLD_MATCH) {
            // The sampled tops of a steady tone differ a little from cycle to cycle.
            holdLeft = hold_;
        } else if (holdLeft > 0) {
            --holdLeft;
        } else {
            // Below the threshold the envelope only matters as zero; flushing it keeps long
            // silences off denormal arithmetic.
            env = env > 1e-6f ? env * release : 0.0f;
        }
        if (env > THRESHOLD) {
            const float g = knee(env) / env;
            l *= g;
            r *= g;
        }
    }
    envelope_ = env;
    holdLeft_ = holdLeft;
}

}  // namespace platform
