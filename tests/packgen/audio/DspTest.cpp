#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/media/VorbisDecoder.h"
#include "tools/packgen/audio/AudioBuffer.h"
#include "tools/packgen/audio/Biquad.h"
#include "tools/packgen/audio/Limiter.h"
#include "tools/packgen/audio/OggEncoder.h"
#include "tools/packgen/audio/Oscillator.h"
#include "tools/packgen/audio/Reverb.h"

using namespace packgen::audio;

namespace {

// Power of `signal` at `hz` (a single-bin DFT), relative to a full-scale sine.
double powerAt(const std::vector<double>& signal, double hz) {
    double re = 0, im = 0;
    for (size_t i = 0; i < signal.size(); ++i) {
        const double w = 2 * std::numbers::pi * hz * double(i) / kSampleRate;
        re += signal[i] * std::cos(w);
        im += signal[i] * std::sin(w);
    }
    const double a = 2 * std::sqrt(re * re + im * im) / double(signal.size());
    return a * a;
}

std::vector<double> wave(Wave w, double hz, size_t n) {
    Oscillator osc(w);
    std::vector<double> out(n);
    for (double& v : out) v = osc.next(hz);
    return out;
}

}  // namespace

// A saw at 3.1 kHz folds its 8th harmonic (24.8 kHz) down to 19.3 kHz; the band-limited wave
// keeps that alias far below the naive wave's level, while the fundamental is unchanged.
TEST(Oscillator, SawIsBandLimited) {
    const size_t n = 8820;
    const std::vector<double> saw = wave(Wave::Saw, 3100, n);
    std::vector<double> naive(n);
    double phase = 0;
    for (double& v : naive) {
        v = 2 * phase - 1;
        phase += 3100.0 / kSampleRate;
        if (phase >= 1) phase -= 1;
    }
    const double alias = 44100 - 8 * 3100;
    EXPECT_NEAR(powerAt(saw, 3100), powerAt(naive, 3100), powerAt(naive, 3100) * 0.1);
    EXPECT_LT(powerAt(saw, alias), powerAt(naive, alias) * 0.1);
}

TEST(Oscillator, PulseHasNoOffsetAndWavesStayInRange) {
    for (Wave w : {Wave::Sine, Wave::Triangle, Wave::Saw, Wave::Square, Wave::Pulse, Wave::Noise}) {
        Oscillator osc(w);
        osc.setPulseWidth(0.2);
        double sum = 0, peak = 0;
        const int n = 44100;
        for (int i = 0; i < n; ++i) {
            const double v = osc.next(441);
            sum += v;
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_LT(std::abs(sum / n), 0.02) << int(w);
        EXPECT_LE(peak, 1.7) << int(w);
    }
}

TEST(Biquad, LowPassPassesLowsAndCutsHighs) {
    Biquad lp(Biquad::Type::LowPass, 500, 0.707);
    std::vector<double> low = wave(Wave::Sine, 100, 22050), high = wave(Wave::Sine, 8000, 22050);
    for (double& v : low) v = lp.process(v);
    lp.reset();
    for (double& v : high) v = lp.process(v);
    EXPECT_NEAR(powerAt(low, 100), 1.0, 0.1);
    EXPECT_LT(powerAt(high, 8000), 0.001);  // below -30 dB
}

// The limiter brings the peak to -1 dBFS exactly and leaves the position of a transient alone.
TEST(Limiter, PeakSitsOnTheCeilingWithoutMovingTransients) {
    AudioBuffer b(44100);
    for (size_t i = 0; i < b.frames(); ++i) b.left[i] = b.right[i] = float(0.2 * std::sin(0.05 * double(i)));
    b.left[20000] = 3.0f;  // a spike far above the rest
    Limiter{}.process(b);
    EXPECT_NEAR(b.peak(), std::pow(10.0, -1.0 / 20.0), 1e-4);
    size_t loudest = 0;
    for (size_t i = 0; i < b.frames(); ++i)
        if (std::abs(b.left[i]) > std::abs(b.left[loudest])) loudest = i;
    EXPECT_EQ(loudest, 20000u);
}

TEST(AudioBuffer, FoldLoopCarriesTheTailOntoTheStart) {
    AudioBuffer b(10);
    b.left[8] = 1.0f;
    b.left[2] = 0.5f;
    b.foldLoop(6);
    ASSERT_EQ(b.frames(), 6u);
    EXPECT_FLOAT_EQ(b.left[2], 1.5f);
}

TEST(Reverb, TailDecaysAfterAnImpulse) {
    AudioBuffer in(kSampleRate * 3), out(kSampleRate * 3);
    in.left[0] = in.right[0] = 1.0f;
    Reverb({0.6, 0.4, 1.0}).process(in, out, 1.0f);
    const auto energy = [&](size_t a, size_t b) {
        double e = 0;
        for (size_t i = a; i < b; ++i) e += out.left[i] * out.left[i];
        return e;
    };
    EXPECT_GT(energy(0, 22050), 0.0);
    EXPECT_LT(energy(88200, 132300), energy(0, 22050) * 1e-3);
}

// Encoding is deterministic, and the engine's decoder gives back exactly as many frames as
// were encoded, for lengths that fill no whole block.
TEST(OggEncoder, SameSamplesSameBytesAndExactLength) {
    for (size_t frames : {size_t(1), size_t(1000), size_t(12345), size_t(44100 * 2 + 7)}) {
        AudioBuffer b(frames);
        for (size_t i = 0; i < frames; ++i) b.left[i] = b.right[i] = float(0.5 * std::sin(0.03 * double(i)));
        const std::vector<uint8_t> once = OggEncoder{}.encode(b), twice = OggEncoder{}.encode(b);
        EXPECT_EQ(once, twice);
        const auto pcm = platform::VorbisDecoder::decode(once.data(), once.size(), "test");
        EXPECT_EQ(pcm->frames(), int64_t(frames));
        EXPECT_EQ(pcm->channels, 2);
    }
}
