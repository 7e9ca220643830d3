#include "tools/packgen/audio/Loudness.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace packgen::audio::loudness {

namespace {

constexpr int kPhases = 4;
constexpr int kHalfTaps = 12;  // taps on each side of the point read
constexpr int kTaps = 2 * kHalfTaps;

// Windowed-sinc coefficients of the points 1/4, 2/4 and 3/4 of the way to the next sample.
const std::array<std::array<double, kTaps>, kPhases - 1>& coefficients() {
    static const auto table = [] {
        std::array<std::array<double, kTaps>, kPhases - 1> t{};
        for (int p = 1; p < kPhases; ++p) {
            const double frac = double(p) / kPhases;
            for (int k = 0; k < kTaps; ++k) {
                const double x = double(k - kHalfTaps + 1) - frac;  // taps -11..12 around the point
                const double sinc = x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
                const double w = 0.5 + 0.5 * std::cos(M_PI * x / (kHalfTaps + 0.5));
                t[size_t(p - 1)][size_t(k)] = sinc * w;
            }
        }
        return t;
    }();
    return table;
}

// The largest interpolated magnitude between frame i and frame i + 1 of one channel.
double between(const std::vector<float>& x, size_t i) {
    const auto& c = coefficients();
    const long n = long(x.size());
    double peak = 0;
    for (size_t p = 0; p < c.size(); ++p) {
        double sum = 0;
        for (int k = 0; k < kTaps; ++k) {
            const long j = long(i) + k - kHalfTaps + 1;
            if (j >= 0 && j < n) sum += c[p][size_t(k)] * x[size_t(j)];
        }
        peak = std::max(peak, std::abs(sum));
    }
    return peak;
}

// A biquad in direct form I, for the K-weighting.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The K-weighting's shelf and high-pass, designed for the sample rate.
std::array<Biquad, 2> kWeighting() {
    const double fs = kSampleRate;
    // High shelf: +4 dB above about 1.7 kHz.
    double f0 = 1681.974450955533, g = 3.999843853973347, q = 0.7071752369554196;
    double k = std::tan(M_PI * f0 / fs);
    double vh = std::pow(10.0, g / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    // High-pass at about 38 Hz.
    f0 = 38.13547087602444;
    q = 0.5003270373238773;
    k = std::tan(M_PI * f0 / fs);
    a0 = 1.0 + k / q + k * k;
    Biquad high{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    return {shelf, high};
}

}  // namespace

double toDb(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : -300.0; }
double fromDb(double db) { return std::pow(10.0, db / 20.0); }

std::vector<float> truePeakPerFrame(const AudioBuffer& audio) {
    const size_t n = audio.frames();
    std::vector<float> peak(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const double own = std::max(std::abs(audio.left[i]), std::abs(audio.right[i]));
        peak[i] = std::max(peak[i], float(own));
        if (i + 1 < n) {
            const float mid = float(std::max(between(audio.left, i), between(audio.right, i)));
            peak[i] = std::max(peak[i], mid);
            peak[i + 1] = std::max(peak[i + 1], mid);
        }
    }
    return peak;
}

double truePeak(const AudioBuffer& audio) {
    double peak = 0;
    const size_t n = audio.frames();
    for (size_t i = 0; i < n; ++i) {
        const double own = std::max(std::abs(audio.left[i]), std::abs(audio.right[i]));
        peak = std::max(peak, own);
        // Between two quiet samples the signal stays well below the peak so far: skip the filter.
        if (i + 1 < n && std::max({std::abs(audio.left[i]), std::abs(audio.right[i]),
                                   std::abs(audio.left[i + 1]), std::abs(audio.right[i + 1])}) > peak * 0.5)
            peak = std::max({peak, between(audio.left, i), between(audio.right, i)});
    }
    return peak;
}

double integrated(const AudioBuffer& audio) {
    const size_t n = audio.frames();
    const size_t block = size_t(kSampleRate * 0.4), hop = block / 4;
    if (n < block) return -70.0;
    // Mean square of the weighted signal per hop; a block is four hops.
    std::array<Biquad, 2> l = kWeighting(), r = kWeighting();
    std::vector<double> hops(n / hop, 0.0);
    for (size_t i = 0; i < hops.size() * hop; ++i) {
        const double a = l[1].run(l[0].run(audio.left[i])), b = r[1].run(r[0].run(audio.right[i]));
        hops[i / hop] += a * a + b * b;
    }
    std::vector<double> blocks;
    for (size_t h = 0; h + 4 <= hops.size(); ++h)
        blocks.push_back((hops[h] + hops[h + 1] + hops[h + 2] + hops[h + 3]) / double(block));
    auto lufs = [](double meanSquare) { return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-30)); };
    auto gated = [&](double floor) {
        double sum = 0;
        size_t count = 0;
        for (double z : blocks)
            if (lufs(z) > floor) {
                sum += z;
                ++count;
            }
        return count ? sum / double(count) : 0.0;
    };
    const double absolute = gated(-70.0);
    if (absolute <= 0) return -70.0;
    const double relative = gated(lufs(absolute) - 10.0);
    return relative > 0 ? lufs(relative) : -70.0;
}

}  // namespace packgen::audio::loudness
