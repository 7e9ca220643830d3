#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/media/Limiter.h"
#include "platform/media/ManualAudioBackend.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/SoundMixer.h"

using namespace platform;

namespace {

constexpr int32_t RATE = 48000;

// Interleaved stereo: a sine of `amplitude` at `hz` on both sides.
std::vector<float> sine(int32_t frames, double hz, double amplitude) {
    std::vector<float> s(2 * static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / RATE));
    return s;
}

// The largest distance of `out` from `in` scaled by the gain at the loudest sample, relative
// to the output's peak: 0 for a clean change of level, large for cut tops.
double shapeError(const std::vector<float>& in, const std::vector<float>& out, size_t from) {
    size_t loudest = from;
    for (size_t i = from; i < in.size(); ++i)
        if (std::fabs(in[i]) > std::fabs(in[loudest])) loudest = i;
    const double g = out[loudest] / in[loudest];
    double worst = 0;
    for (size_t i = from; i < in.size(); ++i) worst = std::max(worst, std::fabs(out[i] - g * in[i]));
    return worst / std::fabs(out[loudest]);
}

}  // namespace

// Below -1 dBFS the limiter is not there; above it, levels up to far past full scale come
// out below it with their shape kept, where a hard clip cuts the tops square.
TEST(Limiter, LeavesQuietSoundAloneAndBringsLoudSoundUnderFullScaleUncut) {
    Limiter quiet(RATE);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> noise(-Limiter::THRESHOLD, Limiter::THRESHOLD);
    std::vector<float> in(2 * 4800);
    for (float& v : in) v = noise(rng);
    std::vector<float> out = in;
    quiet.process(out.data(), 4800);
    EXPECT_EQ(out, in);
    EXPECT_EQ(quiet.gain(), 1.0f);

    struct Case {
        double hz, amplitude;
    };
    const Case loud[] = {{440, 1.2}, {440, 1.8}, {55, 1.6}, {3000, 4.0}, {440, 64.0}};
    for (const Case& c : loud) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << c.amplitude);
        Limiter limiter(RATE);
        std::vector<float> s = sine(RATE / 2, c.hz, c.amplitude);
        std::vector<float> limited = s;
        limiter.process(limited.data(), RATE / 2);
        float peak = 0;
        for (float v : limited) peak = std::max(peak, std::fabs(v));
        EXPECT_LT(peak, 1.0f);
        EXPECT_GT(peak, Limiter::THRESHOLD);
        // Past the first cycle the output is the input at a steady lower level.
        EXPECT_LT(shapeError(s, limited, 2 * static_cast<size_t>(RATE / c.hz + 1)), 2e-3);

        std::vector<float> clipped = s;
        for (float& v : clipped) v = std::clamp(v, -1.0f, 1.0f);
        EXPECT_GT(shapeError(s, clipped, 0), 0.05);
    }
}

// After a loud passage the gain comes back, and quiet sound is again passed untouched.
TEST(Limiter, ReleasesAfterTheLoudPassage) {
    Limiter limiter(RATE);
    std::vector<float> loud = sine(RATE / 4, 440, 2.0);
    limiter.process(loud.data(), RATE / 4);
    EXPECT_LT(limiter.gain(), 0.6f);
    std::vector<float> quiet = sine(RATE / 2, 440, 0.5);
    std::vector<float> out = quiet;
    limiter.process(out.data(), RATE / 2);
    // Twice the level falls under the threshold within a release time and a bit.
    const size_t settled = 2 * static_cast<size_t>(RATE * (Limiter::HOLD_SECONDS + Limiter::RELEASE_SECONDS));
    EXPECT_NE(out[10], quiet[10]);
    EXPECT_TRUE(std::equal(out.begin() + static_cast<long>(settled), out.end(),
                           quiet.begin() + static_cast<long>(settled)));
    EXPECT_EQ(limiter.gain(), 1.0f);
}

// The music and the vocals at full volume together, as the play screen plays them: the
// mix stays under full scale while each voice's peak is still its own.
TEST(Limiter, GuardsTheMixOfTwoFullVolumeSounds) {
    ManualAudioBackend::Config config;
    config.followClock = false;
    auto backend = std::make_unique<ManualAudioBackend>(config);
    ManualAudioBackend* out = backend.get();
    SoundMixer::start(std::move(backend));
    std::vector<int16_t> tone(RATE);
    for (int32_t i = 0; i < RATE; ++i)
        tone[i] = static_cast<int16_t>(30000 * std::sin(2 * M_PI * 220 * i / RATE));
    Ref<Sound> music = Sound::fromSamples(tone, 1, RATE);
    Ref<Sound> vocals = Sound::fromSamples(tone, 1, RATE);
    Ref<SoundChannel> a = music->play(0);
    Ref<SoundChannel> b = vocals->play(0);
    ASSERT_TRUE(a && b);
    float peak = 0;
    int32_t atFullScale = 0;
    for (int block = 0; block < 40; ++block) {
        for (float v : out->mix(1024)) {
            peak = std::max(peak, std::fabs(v));
            if (std::fabs(v) >= 1.0f) ++atFullScale;
        }
        SoundMixer::pump();
    }
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.95f);
    EXPECT_EQ(atFullScale, 0);
    EXPECT_NEAR(a->get_leftPeak(), 30000.0 / 32768, 1e-3);
    SoundMixer::stop();
}
