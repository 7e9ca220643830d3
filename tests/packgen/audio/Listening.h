#pragma once

// Measurements of rendered audio shared by the listening tests.

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/packgen/audio/AudioBuffer.h"
#include "tools/packgen/audio/Biquad.h"

namespace listening {

using packgen::audio::kSampleRate;

inline std::vector<float> mono(const packgen::audio::AudioBuffer& a) {
    std::vector<float> out(a.frames());
    for (size_t i = 0; i < out.size(); ++i) out[i] = 0.5f * (a.left[i] + a.right[i]);
    return out;
}

inline double rms(const std::vector<float>& x, double from, double to) {
    const size_t a = size_t(std::max(0.0, from) * kSampleRate),
                 b = std::min(x.size(), size_t(to * kSampleRate));
    if (b <= a) return 0;
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(b - a));
}

inline double db(double v) { return 20 * std::log10(std::max(v, 1e-9)); }

// Onset strength at every millisecond: the rise over 3 ms of the energy (above 30 Hz) in a
// 10 ms window centred there.
inline std::vector<double> onsets(const std::vector<float>& x) {
    packgen::audio::Biquad hp(packgen::audio::Biquad::Type::HighPass, 30, 0.707);
    std::vector<double> y(x.size());
    for (size_t i = 0; i < x.size(); ++i) y[i] = hp.process(x[i]);
    const size_t window = kSampleRate / 100;
    std::vector<double> energy(5, 0.0);
    for (size_t ms = 5;; ++ms) {
        const size_t start = size_t(double(ms - 5) * kSampleRate / 1000.0);
        if (start + window > y.size()) break;
        double e = 0;
        for (size_t i = start; i < start + window; ++i) e += y[i] * y[i];
        energy.push_back(e);
    }
    std::vector<double> out(energy.size(), 0.0);
    for (size_t k = 3; k < energy.size(); ++k) out[k] = std::max(0.0, energy[k] - energy[k - 3]);
    return out;
}

// Where the beat sits: the onset strength summed on a grid of beats of `beatMs`, shifted by
// every whole millisecond within half a beat. `offsetMs` is the best shift, `strength` the
// best grid's mean over the mean of all shifts (1 when there is no beat at all).
struct Beat {
    double offsetMs = 0, strength = 0;
};

inline Beat findBeat(const std::vector<float>& x, double beatMs, double untilSeconds = 1e9) {
    std::vector<double> o = onsets(x);
    o.resize(std::min(o.size(), size_t(untilSeconds * 1000)));
    // The rise is strongest just after an attack: look from 2 ms before to 4 ms after each beat.
    const auto gridScore = [&](double offsetMs) {
        double sum = 0;
        int count = 0;
        for (double t = offsetMs; t < double(o.size()) - 10; t += beatMs) {
            if (t < 2) continue;
            double best = 0;
            for (int d = -2; d <= 4; ++d) best = std::max(best, o[size_t(std::lround(t) + d)]);
            sum += best;
            ++count;
        }
        return sum / std::max(count, 1);
    };
    Beat beat;
    double bestScore = -1, total = 0;
    int tried = 0;
    for (double off = -beatMs / 2; off < beatMs / 2; off += 1.0) {
        const double s = gridScore(off);
        total += s;
        ++tried;
        if (s > bestScore) bestScore = s, beat.offsetMs = off;
    }
    beat.strength = total > 0 ? bestScore / (total / tried) : 0;
    return beat;
}

}  // namespace listening
