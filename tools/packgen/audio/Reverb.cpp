/*
 * Feeds a mono sum of the input through parallel combs and then serial all-passes, once per output
 * channel, and adds the result to what the output already holds. The delay lines keep their
 * contents between calls, so a later call on the same object starts with the earlier tail.
 */
#include "tools/packgen/audio/Reverb.h"

namespace packgen::audio {

namespace {

constexpr int kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassLengths[4] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;

}  // namespace

Reverb::Reverb(const Settings& settings) : settings_(settings) {
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < 8; ++i) combs_[c][i].line.assign(kCombLengths[i] + c * kStereoSpread, 0.0f);
        for (int i = 0; i < 4; ++i)
            allPasses_[c][i].line.assign(kAllPassLengths[i] + c * kStereoSpread, 0.0f);
    }
}

void Reverb::process(const AudioBuffer& in, AudioBuffer& out, float wet) {
    // The feedback runs from 0.7 to 0.98 for sizes 0 to 1, staying below 1 so that the tail dies
    // away.
    const float feedback = float(0.7 + 0.28 * settings_.size);
    const float damp = float(0.4 * settings_.damp);
    // The classic tuning's wet scale of 3 makes a send of 1 about as loud as the dry signal.
    const float w1 = float(3 * wet * (settings_.width / 2 + 0.5));
    // At width 1 this is 0 and each side hears only its own combs; at width 0 both weights are 1.5
    // * wet, which gives mono.
    const float w2 = float(3 * wet * ((1 - settings_.width) / 2));
    const size_t n = std::min(in.frames(), out.frames());
    for (size_t f = 0; f < n; ++f) {
        const float input = (in.left[f] + in.right[f]) * 0.015f;
        float sum[2] = {0, 0};
        for (int c = 0; c < 2; ++c) {
            for (Comb& comb : combs_[c]) {
                const float y = comb.line[comb.pos];
                // A one-pole low-pass inside the loop: each trip round the comb loses more of the
                // highs.
                comb.store = y * (1 - damp) + comb.store * damp;
                comb.line[comb.pos] = input + comb.store * feedback;
                if (++comb.pos == comb.line.size()) comb.pos = 0;
                sum[c] += y;
            }
            for (AllPass& ap : allPasses_[c]) {
                const float b = ap.line[ap.pos];
                ap.line[ap.pos] = sum[c] + b * 0.5f;
                if (++ap.pos == ap.line.size()) ap.pos = 0;
                sum[c] = b - sum[c];
            }
        }
        out.left[f] += sum[0] * w1 + sum[1] * w2;
        out.right[f] += sum[1] * w1 + sum[0] * w2;
    }
}

}  // namespace packgen::audio
