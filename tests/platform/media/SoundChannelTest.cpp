/*
 * Plays sounds through an output that a test steps by hand, then compares channel positions,
 * completion events and mixed samples with exact numbers. In most tests the fixture's mix() asks
 * the output for a block of frames and then runs the pump, which delivers completions; one test
 * separates the two to see what a throwing listener leaves behind. Blocks are interleaved stereo,
 * so frame i of a mono sound is read at index 2 * i. The gains test needs no output, and the last
 * test lets an Application do the stepping under a manual clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/media/ManualAudioBackend.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundMixer.h"

using namespace platform;

namespace {

// Mono frames whose value is (index + 1) * 8.
Ref<Sound> countingSound(int64_t frames, int32_t rate = 48000) {
    // The modulo keeps values inside int16_t: frame 4094 holds 32760 and frame 4095 wraps to 0. Up
    // to 4095 frames, each frame has a value of its own, so a mixed sample tells which source
    // frame it came from.
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i) s[i] = static_cast<int16_t>(((i + 1) * 8) % 32768);
    return Sound::fromSamples(std::move(s), 1, rate);
}

// With equal samples, a change in the mixed level comes from gain or ramps and not from the data;
// 16384 is heard as 16384 / 32768 = 0.5.
Ref<Sound> constantSound(int64_t frames, int16_t value, int32_t rate = 48000) {
    return Sound::fromSamples(std::vector<int16_t>(static_cast<size_t>(frames), value), 1, rate);
}

// Must repeat the arithmetic of countingSound: index 99 gives 800 / 32768. The divisor is a power
// of two, so the float is exact.
float sampleOf(int64_t index) { return static_cast<float>(((index + 1) * 8) % 32768) / 32768.0f; }

class SoundOutput : public ::testing::Test {
protected:
    // Not an owner: the backend belongs to the mixer once startOutput has moved it there, so this
    // pointer is good only for the output started last.
    ManualAudioBackend* out = nullptr;
    std::vector<std::string> traces;

    void SetUp() override {
        startOutput();
        // The sink captures the fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        setTraceSink([this](const TraceLine& t) { traces.push_back(t.message); });
    }
    void TearDown() override {
        // Some tests have stopped the output already, so this can be a second stop in a row.
        SoundMixer::stop();
        setTraceSink({});
    }
    // Called again by tests that need another rate, or a latency: the frames by which what is
    // heard trails what is mixed.
    void startOutput(int32_t rate = 48000, int64_t latency = 0) {
        ManualAudioBackend::Config c;
        c.sampleRate = rate;
        c.latencyFrames = latency;
        // Positions must depend on the frames passed to mix() and not on elapsed time, or the
        // exact comparisons would not hold.
        c.followClock = false;
        auto backend = std::make_unique<ManualAudioBackend>(c);
        // Taken before the move, which leaves the local pointer empty.
        out = backend.get();
        SoundMixer::start(std::move(backend));
    }
    // Mixes a block and runs the main loop's pump, as a frame would.
    std::vector<float> mix(int32_t frames) {
        // A span owns no samples; the copy lets a test keep this block while the output goes on.
        std::span<const float> s = out->mix(frames);
        std::vector<float> copy(s.begin(), s.end());
        SoundMixer::pump();
        return copy;
    }
};

}  // namespace

TEST_F(SoundOutput, PositionIsTheFramesMixedAtTheSoundsOwnRate) {
    struct Case {
        int32_t soundRate, outputRate;
        Float startMs;
        int32_t mixed;
        Float expectedMs;
    };
    // The expected position is startMs + mixed * 1000 / outputRate. For the 96000 Hz sound, 4800
    // output frames are 100 ms, although they use up 9600 of its own frames.
    const Case cases[] = {
        {48000, 48000, 0, 480, 10},    {44100, 48000, 0, 48000, 1000}, {22050, 44100, 0, 441, 10},
        {48000, 48000, 250, 480, 260}, {44100, 48000, 500, 0, 500},    {96000, 48000, 0, 4800, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.soundRate << " on " << c.outputRate << ", " << c.mixed << " frames");
        startOutput(c.outputRate);
        // Three seconds of sound outlast the longest case, one second mixed, so no position is cut
        // off at the end.
        Ref<Sound> sound = constantSound(3 * c.soundRate, 1000, c.soundRate);
        Ref<SoundChannel> ch = sound->play(c.startMs);
        ASSERT_TRUE(ch);
        // The case that mixes nothing checks that the start time is reported before any block is
        // mixed.
        if (c.mixed > 0) mix(c.mixed);
        EXPECT_DOUBLE_EQ(ch->get_position(), c.expectedMs);
    }
}

TEST_F(SoundOutput, PositionAndCompletionWaitForWhatIsQueuedAheadOfTheSpeaker) {
    // Heard frames are mixed frames less 256: 256 after the first block, 768 after the second,
    // 1024 after the third. Only the last passes the sound's 1000 frames, so completion comes
    // there and the position stops at 1000 / 48 ms.
    startOutput(48000, 256);
    Ref<Sound> sound = countingSound(1000);
    Ref<SoundChannel> ch = sound->play();
    int completions = 0;
    ch->addEventListener(Event::SOUND_COMPLETE, [&](Event& e) {
        ++completions;
        EXPECT_EQ(e.target, ch.get());
    });
    EXPECT_EQ(ch->get_position(), 0);
    mix(512);
    EXPECT_DOUBLE_EQ(ch->get_position(), (512 - 256) / 48.0);
    mix(512);  // all of it mixed; 768 frames heard
    EXPECT_DOUBLE_EQ(ch->get_position(), 768 / 48.0);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(ch->playing());
    mix(256);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(ch->playing());
    EXPECT_DOUBLE_EQ(ch->get_position(), 1000 / 48.0);
    // Further blocks must not complete the channel again, and its voice has been given back.
    mix(1000);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(SoundMixer::activeChannels(), 0u);
}

TEST_F(SoundOutput, PositionNeverGoesBackWhilePlaying) {
    startOutput(48000, 300);
    Ref<Sound> sound = constantSound(44100, 1000, 44100);
    Ref<SoundChannel> ch = sound->play();
    // Uneven blocks, a rate conversion and a latency together expose a position that rounds
    // backwards between two reads.
    const int32_t blocks[] = {1, 7, 512, 3, 1024, 999, 100, 64, 4096, 17};
    Float last = ch->get_position();
    // One round mixes 6823 frames. The second of sound needs 48000 output frames plus 300 of
    // latency, so it ends in the eighth round; the rest of that round checks that the position
    // also holds after the end.
    for (int round = 0; round < 20 && ch->playing(); ++round) {
        for (int32_t n : blocks) {
            mix(n);
            Float now = ch->get_position();
            EXPECT_GE(now, last) << round << " " << n;
            last = now;
        }
    }
    EXPECT_FALSE(ch->playing());
    EXPECT_DOUBLE_EQ(last, 1000.0);
}

TEST_F(SoundOutput, StopHoldsThePositionAndSendsNoCompletion) {
    Ref<Sound> sound = constantSound(1000, 16384);
    Ref<SoundChannel> ch = sound->play();
    bool completed = false;
    ch->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { completed = true; });
    mix(300);
    ch->stop();
    EXPECT_DOUBLE_EQ(ch->get_position(), 300 / 48.0);
    // Stopping fades the voice out instead of cutting it, so the start of this block may still
    // sound. Frame 100 is checked, where the fade must be over.
    std::vector<float> after = mix(2000);
    EXPECT_EQ(after[2 * 100], 0.0f);  // faded out within the ramp
    EXPECT_DOUBLE_EQ(ch->get_position(), 300 / 48.0);
    EXPECT_FALSE(completed);
    EXPECT_EQ(SoundMixer::activeChannels(), 0u);
    ch->stop();  // a second stop changes nothing
    EXPECT_DOUBLE_EQ(ch->get_position(), 300 / 48.0);
}

TEST_F(SoundOutput, AChannelWithoutHandlesPlaysToItsEndAndCompletes) {
    Ref<Sound> sound = countingSound(100);
    int completions = 0;
    {
        Ref<SoundChannel> ch = sound->play();
        ch->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++completions; });
    }
    // Neither the channel nor the sound has a handle left before the first block, so playback
    // itself must keep the channel, its listener and its samples alive.
    sound = nullptr;
    std::vector<float> b = mix(150);
    EXPECT_FLOAT_EQ(b[2 * 99], sampleOf(99));
    EXPECT_EQ(b[2 * 100], 0.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(SoundOutput, AFinishedChannelNothingHoldsIsReusedAsANewPlayback) {
    // Played to its end (its completion listener dropped with it) or stopped: the next play
    // takes the same channel, fresh, without the old listener or the old data. One still held
    // by a handle is left alone.
    Ref<Sound> first = countingSound(100);
    int completions = 0;
    // Watched weakly: a freed channel's memory may come back as a new one at the same place.
    WeakRef<SoundChannel> used;
    {
        Ref<SoundChannel> ch = first->play();
        used = ch;
        ch->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++completions; });
    }
    mix(150);
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(used.get()) << "kept for the next play";
    // Its expiry below shows that the finished channel, though kept for reuse, no longer holds the
    // samples.
    std::weak_ptr<const PcmBuffer> firstData = first->buffer();
    first = nullptr;
    EXPECT_TRUE(firstData.expired());

    Ref<Sound> second = countingSound(400);
    // 100 / 48 ms is frame 100 at 48000 Hz, so the reused channel must begin with sampleOf(100)
    // and not where the last playback ended.
    Ref<SoundChannel> again = second->play(100 / 48.0);
    EXPECT_EQ(again.get(), used.get());
    EXPECT_TRUE(again->playing());
    EXPECT_DOUBLE_EQ(again->get_position(), 100 / 48.0);
    std::vector<float> b = mix(50);
    EXPECT_FLOAT_EQ(b[0], sampleOf(100));
    again->stop();
    // 600 frames are more than the 250 left in the sound, so a stop that failed to end the
    // playback would run to completion here.
    mix(600);
    EXPECT_EQ(completions, 1);
    // Stopped but still held: the next play makes a channel of its own.
    Ref<SoundChannel> third = second->play();
    EXPECT_NE(third.get(), again.get());
    EXPECT_FALSE(again->playing());
    EXPECT_DOUBLE_EQ(again->get_position(), 150 / 48.0);
}

TEST_F(SoundOutput, LoopsPlayAgainFromTheStartTime) {
    Ref<Sound> sound = countingSound(100);
    // The loop count is the number of repeats after the first pass: 2 gives 3 * 50 = 150 frames.
    // Output frame 119 is 19 frames into the third pass, source frame 50 + 19 = 69, and the
    // position then stands at frame 70.
    Ref<SoundChannel> ch = sound->play(50 / 48.0, 2);  // frames 50..99, three times
    int completions = 0;
    ch->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++completions; });
    std::vector<float> b = mix(120);
    EXPECT_FLOAT_EQ(b[2 * 0], sampleOf(50));
    EXPECT_FLOAT_EQ(b[2 * 50], sampleOf(50));
    EXPECT_FLOAT_EQ(b[2 * 119], sampleOf(69));
    EXPECT_DOUBLE_EQ(ch->get_position(), 70 / 48.0);
    EXPECT_EQ(completions, 0);
    // These are output frames 120 to 159: index 29 is the last of the 150, source frame 99, and
    // silence follows.
    b = mix(40);
    EXPECT_FLOAT_EQ(b[2 * 29], sampleOf(99));
    EXPECT_EQ(b[2 * 30], 0.0f);
    EXPECT_EQ(completions, 1);
}

TEST(SoundTransform, VolumeAndPanGiveSideGains) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Float volume, pan;
        float left, right;
    };
    // Pan lowers only the side it moves away from: volume 0.8 at pan 0.5 gives 0.8 * (1 - 0.5) =
    // 0.4 left and 0.8 right. Pan 3 counts as 1, and a NaN pan as centre. Negative, NaN and
    // infinite volumes are silent, while 2 is kept as a boost.
    const Case cases[] = {
        {1, 0, 1, 1},           {0.5, 0, 0.5, 0.5},       {1, 1, 0, 1},   {1, -1, 1, 0},
        {0.8, 0.5, 0.4f, 0.8f}, {0.8, -0.25, 0.8f, 0.6f}, {1, 3, 0, 1},   {-1, 0, 0, 0},
        {nan, 0, 0, 0},         {inf, 0, 0, 0},           {1, nan, 1, 1}, {2, 0, 2, 2},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a side that gains() leaves unset fails.
        float l = -1, r = -1;
        SoundTransform(c.volume, c.pan).gains(l, r);
        EXPECT_FLOAT_EQ(l, c.left) << c.volume << " " << c.pan;
        EXPECT_FLOAT_EQ(r, c.right) << c.volume << " " << c.pan;
    }
}

TEST_F(SoundOutput, TransformAndPeaksFollowTheChannel) {
    Ref<Sound> sound = constantSound(10000, 16384);  // 0.5
    SoundTransform t(0.5, 0.5);
    Ref<SoundChannel> ch = sound->play(0, 0, &t);
    // The first frame already has the full gains, with no ramp from another level: left 0.5 * 0.5
    // * (1 - 0.5) = 0.125, right 0.5 * 0.5 = 0.25.
    std::vector<float> b = mix(100);
    EXPECT_FLOAT_EQ(b[0], 0.125f);
    EXPECT_FLOAT_EQ(b[1], 0.25f);
    EXPECT_FLOAT_EQ(ch->get_leftPeak(), 0.125f);
    EXPECT_FLOAT_EQ(ch->get_rightPeak(), 0.25f);

    ch->set_soundTransform(SoundTransform(1, -1));
    EXPECT_EQ(ch->get_soundTransform().pan, -1);
    // The new gains are reached gradually within this block, so exact levels are checked in the
    // one after it.
    mix(100);  // ramps
    b = mix(100);
    EXPECT_FLOAT_EQ(b[0], 0.5f);
    EXPECT_EQ(b[1], 0.0f);
    EXPECT_EQ(ch->get_rightPeak(), 0.0f);

    ch->stop();
    EXPECT_EQ(ch->get_leftPeak(), 0.0f);
}

TEST_F(SoundOutput, PlayGivesNullWhenItCannotPlay) {
    EXPECT_FALSE(makeRef<Sound>()->play());
    EXPECT_EQ(makeRef<Sound>()->get_length(), 0);

    Ref<Sound> sound = countingSound(10);
    // Ten-frame sounds take all the voices; one more play must give null and leave a single trace.
    std::vector<Ref<SoundChannel>> all;
    for (int i = 0; i < Mixer::MAX_VOICES; ++i) all.push_back(sound->play());
    EXPECT_FALSE(sound->play());
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("voices are busy"), std::string::npos);
    mix(20);  // they end and give their voices back
    EXPECT_TRUE(sound->play());

    SoundMixer::stop();
    EXPECT_FALSE(sound->play());
    EXPECT_NE(traces.back().find("no sound output"), std::string::npos);
}

TEST_F(SoundOutput, StartTimePastTheEndCompletesAtTheNextPump) {
    Ref<Sound> sound = countingSound(480);
    Ref<SoundChannel> ch = sound->play(5000);
    bool completed = false;
    ch->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { completed = true; });
    std::vector<float> b = mix(10);
    EXPECT_TRUE(completed);
    EXPECT_EQ(b[0], 0.0f);
    EXPECT_DOUBLE_EQ(ch->get_position(), 10.0);
    // Negative and NaN start times play from the start.
    for (Float start : {-20.0, std::numeric_limits<double>::quiet_NaN()}) {
        Ref<SoundChannel> c = sound->play(start);
        EXPECT_FLOAT_EQ(mix(1)[0], sampleOf(0)) << start;
        // The stopped voice still fades, and its remainder would be added to the first sample of
        // the next start time; a block of RAMP_FRAMES lets it die out first.
        c->stop();
        mix(Mixer::RAMP_FRAMES);
    }
}

TEST_F(SoundOutput, CompletionListenersMayThrowOrStartSounds) {
    Ref<Sound> sound = countingSound(100);
    Ref<SoundChannel> a = sound->play();
    Ref<SoundChannel> b = sound->play();
    Ref<SoundChannel> chained;
    a->addEventListener(Event::SOUND_COMPLETE, [](Event&) { throw std::runtime_error("listener failed"); });
    b->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { chained = sound->play(); });
    // Mixes without the fixture's pump, so that the throw can be caught around the pump alone.
    out->mix(100);
    EXPECT_THROW(SoundMixer::pump(), std::runtime_error);
    EXPECT_FALSE(chained);
    // The first listener's exception left the second completion undelivered; this pump must
    // deliver it instead of losing it.
    SoundMixer::pump();  // what the failing listener held up
    ASSERT_TRUE(chained);
    std::vector<float> next = mix(1);
    EXPECT_FLOAT_EQ(next[0], sampleOf(0));
}

TEST_F(SoundOutput, StoppingTheOutputHoldsEveryChannel) {
    Ref<Sound> sound = countingSound(48000);
    Ref<SoundChannel> ch = sound->play();
    mix(480);
    SoundMixer::stop();
    EXPECT_FALSE(ch->playing());
    EXPECT_DOUBLE_EQ(ch->get_position(), 10.0);
    EXPECT_EQ(ch->get_leftPeak(), 0.0f);
    // With the output gone, a held channel must still accept these calls.
    ch->set_soundTransform(SoundTransform(0.1));
    ch->stop();
}

TEST_F(SoundOutput, ReloadingASoundLeavesPlayingChannelsOnTheOldData) {
    Ref<Sound> sound = countingSound(100);
    Ref<SoundChannel> ch = sound->play();
    const uint8_t garbage[] = {1, 2, 3, 4};
    // The bytes are no sound, so the load throws; the sound must keep its 100 frames and the
    // channel must go on playing them.
    EXPECT_THROW(sound->loadCompressedDataFromByteArray(garbage, sizeof garbage), Error);
    EXPECT_EQ(sound->buffer()->frames(), 100);
    std::vector<float> b = mix(10);
    EXPECT_FLOAT_EQ(b[2 * 9], sampleOf(9));
}

TEST(SoundInApplication, FramesStepTheManualOutputAndCompletionComesBeforeTheStep) {
    // The manual clock is global: it is set before the Application exists and undone after it is
    // destroyed, so that later tests get real time.
    Clock::useManual(0);
    {
        Application::Config config;
        config.headless = true;
        config.frameRate = 60;
        Application app(config);
        ASSERT_TRUE(SoundMixer::manual());
        Ref<Sound> sound = countingSound(48000);  // one second
        Ref<SoundChannel> ch = sound->play();
        std::vector<std::string> order;
        app.stage().addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back("frame"); });
        ch->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { order.push_back("complete"); });
        app.runFrames(30);
        EXPECT_DOUBLE_EQ(ch->get_position(), 500.0);  // 30 frames of 800 samples
        order.clear();
        // At 800 samples a frame, the 48000 samples end in frame 60. Frames 31 to 59 put 29
        // entries at indexes 0 to 28, the completion takes 29, and 31 frames plus one completion
        // make 32.
        app.runFrames(31);
        ASSERT_EQ(order.size(), 32u);
        EXPECT_EQ(order[29], "complete");  // in the 60th frame's pump, before its step
        EXPECT_EQ(order[30], "frame");
    }
    // Destroying the Application must have stopped the output.
    EXPECT_FALSE(SoundMixer::running());
    Clock::useReal();
}
