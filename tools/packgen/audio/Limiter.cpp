#include "tools/packgen/audio/Limiter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace packgen::audio {

void Limiter::process(AudioBuffer& buffer) const {
    const size_t n = buffer.frames();
    if (n == 0) return;
    float peak = buffer.peak();
    if (peak <= 0.0f) return;
    const double ceiling = std::pow(10.0, ceilingDb / 20.0);
    // Scale first so that the loudest peaks stand `thresholdDb` above the ceiling; the limiter
    // then takes off only those.
    const double pre = ceiling * std::pow(10.0, thresholdDb / 20.0) / peak;
    buffer.scale(float(pre));

    std::vector<float> need(n);
    for (size_t i = 0; i < n; ++i) {
        const double p = std::max(std::abs(buffer.left[i]), std::abs(buffer.right[i]));
        need[i] = float(p > ceiling ? ceiling / p : 1.0);
    }
    const std::vector<float> gain = envelope(need);
    for (size_t i = 0; i < n; ++i) {
        buffer.left[i] *= gain[i];
        buffer.right[i] *= gain[i];
    }
    peak = buffer.peak();
    if (peak > 0.0f) buffer.scale(float(ceiling / peak));
}

std::vector<float> Limiter::envelope(const std::vector<float>& need) const {
    const size_t n = need.size();
    // The lowest gain needed within the look-ahead on either side of each frame.
    const size_t la = std::max<size_t>(1, framesOf(lookaheadSeconds));
    std::vector<float> low(n);
    std::deque<size_t> window;
    for (size_t i = 0; i < n + la; ++i) {
        if (i < n) {
            while (!window.empty() && need[window.back()] >= need[i]) window.pop_back();
            window.push_back(i);
        }
        if (i >= la) {
            const size_t c = i - la;
            while (window.front() + 2 * la < c + la) window.pop_front();
            low[c] = need[window.front()];
        }
    }
    // Release back towards unity gain, never above what the window asks.
    const double rel = 1.0 - std::exp(-1.0 / (releaseSeconds * kSampleRate));
    double g = 1.0;
    for (size_t i = 0; i < n; ++i) {
        g = std::min<double>(low[i], g + (1.0 - g) * rel);
        low[i] = float(g);
    }
    // Smooth the attack with a moving average shorter than the window, so the gain still sits
    // at or below the need at every peak.
    const size_t half = std::max<size_t>(1, la / 2);
    std::vector<double> prefix(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + low[i];
    std::vector<float> gain(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t a = i >= half ? i - half : 0;
        const size_t b = std::min(n, i + half + 1);
        gain[i] = float((prefix[b] - prefix[a]) / double(b - a));
    }
    return gain;
}

}  // namespace packgen::audio
