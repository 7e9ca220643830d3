/*
 * Checks the mixer by feeding it small synthetic PCM buffers and comparing its interleaved stereo
 * output, voice states and frame counters with values worked out by hand. A test builds a buffer,
 * starts a voice on it, mixes blocks and then reads the samples or the slot. Voices move from
 * QUEUED to DONE only as blocks are mixed, and a DONE slot stays taken until it is released, so
 * the order of start, mix and release matters. Later tests compare the position arithmetic and the
 * playback clock with what was mixed, and finally run mixing and control on two threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/media/Limiter.h"
#include "platform/media/Mixer.h"

using namespace platform;

namespace {

PcmBuffer makePcm(std::vector<int16_t> samples, int32_t channels, int32_t rate) {
    PcmBuffer pcm;
    pcm.samples = std::move(samples);
    pcm.channels = channels;
    pcm.sampleRate = rate;
    return pcm;
}

// Mono frames whose value is (index + 1) * 8, so every sample says where it came from.
PcmBuffer countingPcm(int64_t frames, int32_t rate = 48000) {
    std::vector<int16_t> s(static_cast<size_t>(frames));
    // The value has to fit 16 bits: frame 4094 gives 4095 * 8 = 32760, and the next would
    // overflow, so frames can be told apart only in buffers of up to 4095 frames.
    for (int64_t i = 0; i < frames; ++i) s[i] = static_cast<int16_t>((i + 1) * 8);
    return makePcm(std::move(s), 1, rate);
}

// The float level the mixer gives a counting frame at gain 1: index 0 is 8 / 32768, index 9 is 80
// / 32768.
float sampleOf(int64_t index) { return static_cast<float>((index + 1) * 8) / 32768.0f; }

// One mixed block, interleaved: frame i has its left sample at 2 * i and its right one at 2 * i +
// 1.
struct Block {
    std::vector<float> out;
    explicit Block(int32_t frames) : out(2 * static_cast<size_t>(frames)) {}
    float left(int i) const { return out[2 * i]; }
    float right(int i) const { return out[2 * i + 1]; }
};

Block mixBlock(Mixer& m, int32_t frames, int64_t nowNs = 0) {
    Block b(frames);
    m.mix(b.out.data(), frames, nowNs);
    return b;
}

// Returns the slot taken, or -1 when none is free. `loops` counts the repeats after the first
// pass, so 2 plays three times. The voice is handed a pointer to `pcm`, and the tests keep that
// buffer alive through their last mix.
int32_t start(Mixer& m, const PcmBuffer& pcm, int64_t startFrame = 0, int64_t loops = 0, float gl = 1,
              float gr = 1) {
    Mixer::VoiceStart v;
    v.pcm = &pcm;
    v.startFrame = startFrame;
    v.loops = loops;
    v.gainLeft = gl;
    v.gainRight = gr;
    return m.startVoice(v);
}

}  // namespace

TEST(Mixer, MixesMonoToBothSidesAndStereoPerSideWithGains) {
    Mixer m(48000);
    PcmBuffer mono = countingPcm(100);
    PcmBuffer stereo = makePcm({1000, -2000, 3000, -4000}, 2, 48000);
    start(m, mono, 0, 0, 0.5f, 0.25f);
    start(m, stereo);
    Block b = mixBlock(m, 4);
    // Frame 0 is (8 * 0.5 + 1000) / 32768 on the left and (8 * 0.25 - 2000) / 32768 on the right.
    // The gains given at the start hold from the first sample, without a ramp, and sums this small
    // stay below the limiter.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(b.left(i), sampleOf(i) * 0.5f + stereo.samples[2 * i] / 32768.0f) << i;
        EXPECT_FLOAT_EQ(b.right(i), sampleOf(i) * 0.25f + stereo.samples[2 * i + 1] / 32768.0f) << i;
    }
    // The stereo voice has ended; the mono one goes on alone.
    EXPECT_FLOAT_EQ(b.left(2), sampleOf(2) * 0.5f);
    EXPECT_FLOAT_EQ(b.right(3), sampleOf(3) * 0.25f);
    EXPECT_EQ(m.cursor(), 4);
}

TEST(Mixer, VoiceEndsAtItsLastFrameAndIsHandedBack) {
    Mixer m(48000);
    PcmBuffer pcm = countingPcm(10);
    mixBlock(m, 3);  // the voice starts at the next block
    int32_t slot = start(m, pcm);
    EXPECT_EQ(m.state(slot), Mixer::VoiceState::QUEUED);
    Block b = mixBlock(m, 16);
    EXPECT_EQ(m.state(slot), Mixer::VoiceState::DONE);
    // The cursor stood at 3 when the voice was taken up, and the end is exclusive: 3 + 10 frames =
    // 13.
    EXPECT_EQ(m.voiceStartFrame(slot), 3);
    EXPECT_EQ(m.voiceEndFrame(slot), 13);
    EXPECT_FLOAT_EQ(b.left(9), sampleOf(9));
    EXPECT_EQ(b.left(10), 0.0f);
    // A finished voice still counts as busy; only releaseVoice gives its slot back.
    EXPECT_EQ(m.busyVoices(), 1);
    m.releaseVoice(slot);
    EXPECT_EQ(m.busyVoices(), 0);
}

TEST(Mixer, LoopsRestartAtTheStartFrame) {
    Mixer m(48000);
    PcmBuffer pcm = countingPcm(10);
    int32_t slot = start(m, pcm, 6, 2);  // frames 6..9, three times
    Block b = mixBlock(m, 14);
    // Repeats go back to frame 6, not to 0: three passes of 4 frames fill 12 output frames, and
    // frame 12 is silent.
    std::vector<int64_t> expected = {6, 7, 8, 9, 6, 7, 8, 9, 6, 7, 8, 9};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(b.left(i), sampleOf(expected[i])) << i;
    EXPECT_EQ(b.left(12), 0.0f);
    EXPECT_EQ(m.voiceEndFrame(slot), 12);
}

TEST(Mixer, StartBeyondTheEndEndsAtOnceWithoutSound) {
    Mixer m(48000);
    PcmBuffer pcm = countingPcm(10);
    // Nothing is left to play from frame 10 of 10, so the five repeats of an empty pass must
    // neither sound nor keep the voice alive.
    int32_t slot = start(m, pcm, 10, 5);
    Block b = mixBlock(m, 4);
    EXPECT_EQ(m.state(slot), Mixer::VoiceState::DONE);
    EXPECT_EQ(m.voiceEndFrame(slot), m.voiceStartFrame(slot));
    EXPECT_EQ(b.left(0), 0.0f);
}

TEST(Mixer, GainChangesRampInsteadOfJumping) {
    Mixer m(48000);
    PcmBuffer pcm = makePcm(std::vector<int16_t>(1000, 16384), 1, 48000);  // 0.5 throughout
    int32_t slot = start(m, pcm);
    Block before = mixBlock(m, 100);
    EXPECT_FLOAT_EQ(before.left(99), 0.5f);
    m.setGains(slot, 0.5f, 0.0f);
    Block b = mixBlock(m, 100);
    EXPECT_LT(b.left(0), 0.5f);
    // The gain goes from 1 to 0.5 on a level of 0.5, so the first step gives 0.5 * (1 - 0.5 / 64),
    // about 0.496.
    EXPECT_GT(b.left(0), 0.49f);  // one step of 64, not a jump
    for (int i = 1; i < Mixer::RAMP_FRAMES; ++i) EXPECT_LE(b.left(i), b.left(i - 1));
    // The last ramp frame is already at the target, and the right side must land on exactly 0,
    // with no rounding residue left over.
    for (int i = Mixer::RAMP_FRAMES - 1; i < 100; ++i) {
        EXPECT_FLOAT_EQ(b.left(i), 0.25f) << i;
        EXPECT_EQ(b.right(i), 0.0f) << i;
    }
}

TEST(Mixer, StopFadesOutThenEnds) {
    Mixer m(48000);
    PcmBuffer pcm = makePcm(std::vector<int16_t>(10000, 16384), 1, 48000);
    int32_t slot = start(m, pcm);
    mixBlock(m, 100);
    m.stopVoice(slot);
    Block b = mixBlock(m, 200);
    EXPECT_GT(b.left(0), 0.45f);
    EXPECT_EQ(b.left(Mixer::RAMP_FRAMES - 1), 0.0f);
    EXPECT_EQ(b.left(Mixer::RAMP_FRAMES), 0.0f);
    EXPECT_EQ(m.state(slot), Mixer::VoiceState::DONE);
    // The voice ends where the fade does, not at the end of the block or of its 10000 frames.
    EXPECT_EQ(m.voiceEndFrame(slot), 100 + Mixer::RAMP_FRAMES);

    // Stopped before the mixer took it up: never sounds.
    m.releaseVoice(slot);
    slot = start(m, pcm);
    m.stopVoice(slot);
    Block silent = mixBlock(m, 10);
    EXPECT_EQ(silent.left(0), 0.0f);
    EXPECT_EQ(m.state(slot), Mixer::VoiceState::DONE);
}

TEST(Mixer, LimitsTheSumAndReportsPeaksBeforeLimiting) {
    Mixer m(48000);
    PcmBuffer loud = makePcm({24576, -24576, 24576, -24576}, 2, 48000);  // 0.75, -0.75
    PcmBuffer quiet = makePcm({3277, -3277, 3277, -3277}, 2, 48000);     // 0.1, -0.1
    int32_t a = start(m, loud);
    start(m, loud);
    Block b = mixBlock(m, 2);
    // The two voices add up to 1.5 on the left and -1.5 on the right. The limiter bends the very
    // first sample, and does so alike for both signs.
    EXPECT_FLOAT_EQ(b.left(0), Limiter::knee(1.5f));
    EXPECT_FLOAT_EQ(b.right(0), -Limiter::knee(1.5f));
    EXPECT_LT(b.left(0), 1.0f);
    // Peaks are magnitudes of one voice alone: the right side holds -0.75 and reports 0.75,
    // untouched by the second voice or the limiter.
    EXPECT_FLOAT_EQ(m.peakLeft(a), 0.75f);
    EXPECT_FLOAT_EQ(m.peakRight(a), 0.75f);

    // A sum under -1 dBFS comes out as it is.
    Mixer n(48000);
    start(n, loud);
    start(n, quiet);
    Block c = mixBlock(n, 2);
    EXPECT_FLOAT_EQ(c.left(0), 24576.0f / 32768 + 3277.0f / 32768);
}

TEST(Mixer, RefusesAVoiceWhenAllAreBusy) {
    Mixer m(48000);
    PcmBuffer pcm = countingPcm(10);
    for (int i = 0; i < Mixer::MAX_VOICES; ++i) ASSERT_GE(start(m, pcm), 0);
    EXPECT_EQ(start(m, pcm), -1);
    // Twenty frames outlast the 10 of each voice, so slot 0 is done and can be released; as the
    // only free slot, it is the one the next start gets.
    mixBlock(m, 20);
    m.releaseVoice(0);
    EXPECT_EQ(start(m, pcm), 0);
}

TEST(Mixer, SlotsOutsideTheRangeAreFreeAndSilent) {
    Mixer m(48000);
    PcmBuffer pcm = countingPcm(10);
    ASSERT_EQ(start(m, pcm), 0);
    // Slot 0 now has an end frame and a peak other than zero, so a bad index that fell through to
    // it would show in the checks below.
    mixBlock(m, 20);
    for (int32_t slot : {-1, Mixer::MAX_VOICES, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(m.state(slot), Mixer::VoiceState::FREE) << slot;
        EXPECT_EQ(m.voiceStartFrame(slot), 0) << slot;
        EXPECT_EQ(m.voiceEndFrame(slot), 0) << slot;
        EXPECT_EQ(m.peakLeft(slot), 0.0f) << slot;
        EXPECT_EQ(m.peakRight(slot), 0.0f) << slot;
        m.setGains(slot, 1, 1);
        m.stopVoice(slot);
        m.releaseVoice(slot);
    }
    // The calls with bad slots must not have released the real voice.
    EXPECT_EQ(m.state(0), Mixer::VoiceState::DONE);
}

// The channels' position arithmetic must agree with the mixer's stepping at every rate pair,
// or a song clock drifts from what is played.
TEST(Mixer, SourcePositionAgreesWithWhereVoicesEnd) {
    struct Case {
        int32_t src, out;
        int64_t frames, startFrame, loops;
        int32_t block;
    };
    const Case cases[] = {
        {48000, 48000, 1000, 0, 0, 256},    {44100, 48000, 4410, 0, 0, 333},
        {44100, 48000, 4410, 1000, 3, 512}, {22050, 48000, 2205, 5, 1, 100},
        {96000, 48000, 9600, 0, 0, 1024},   {8000, 44100, 800, 799, 4, 7},
        {48000, 44100, 4800, 0, 2, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.src << " -> " << c.out << " start " << c.startFrame);
        Mixer m(c.out);
        PcmBuffer pcm = makePcm(std::vector<int16_t>(static_cast<size_t>(c.frames), 1000), 1, c.src);
        int32_t slot = start(m, pcm, c.startFrame, c.loops);
        std::vector<float> out(2 * static_cast<size_t>(c.block));
        // The guard makes a voice that never ends fail the checks below instead of hanging the
        // test.
        for (int guard = 0; m.state(slot) != Mixer::VoiceState::DONE && guard < 100000; ++guard)
            m.mix(out.data(), c.block, 0);
        const int64_t played = m.voiceEndFrame(slot) - m.voiceStartFrame(slot);
        // Every output frame: the source frame it plays, at the ratio of the rates.
        const int64_t pass = c.frames - c.startFrame;
        // Total source frames scaled by the rates, rounded up. For 8000 to 44100 from frame 799 of
        // 800 with 4 loops: 5 * 1 * 44100 / 8000 = 27.56, so 28 frames.
        const int64_t expected = ((c.loops + 1) * pass * c.out + c.src - 1) / c.src;
        EXPECT_EQ(played, expected);
        bool ended = false;
        // The last frame played must still count as inside the sound, and the one after it as
        // ended, with the position at the buffer's end.
        Mixer::sourcePosition(static_cast<double>(played - 1), pcm, c.startFrame, c.loops, c.out, ended);
        EXPECT_FALSE(ended);
        double end =
            Mixer::sourcePosition(static_cast<double>(played), pcm, c.startFrame, c.loops, c.out, ended);
        EXPECT_TRUE(ended);
        EXPECT_EQ(end, static_cast<double>(c.frames));
        // Half of one pass in output frames, which should fall in the middle of the first pass;
        // the tolerance covers the rounding up of `played`.
        double mid = Mixer::sourcePosition(static_cast<double>(played) / (c.loops + 1) / 2, pcm, c.startFrame,
                                           c.loops, c.out, ended);
        EXPECT_NEAR(mid, c.startFrame + pass / 2.0, 1.0);
    }
}

TEST(Mixer, ResamplingKeepsPitchAndLevel) {
    // One second of a 1 kHz tone at 44.1 kHz played at 48 kHz is still 1 kHz at the same level.
    const int32_t src = 44100, out = 48000;
    std::vector<int16_t> s(src);
    for (int i = 0; i < src; ++i)
        s[i] = static_cast<int16_t>(std::lround(16384 * std::sin(2 * M_PI * 1000 * i / src)));
    PcmBuffer pcm = makePcm(std::move(s), 1, src);
    Mixer m(out);
    start(m, pcm);
    Block b = mixBlock(m, out);
    double worst = 0;
    // The two frames at each end are left out, since an interpolator lacks source frames on one
    // side there.
    for (int i = 2; i < out - 2; ++i) {
        double ideal = 0.5 * std::sin(2 * M_PI * 1000 * i / out);
        worst = std::max(worst, std::fabs(b.left(i) - ideal));
    }
    EXPECT_LT(worst, 0.0005);  // linear interpolation would be off by about 0.003
}

TEST(Mixer, HeardFrameSubtractsLatencyAndFollowsTheMixesInRealTime) {
    Mixer m(48000);
    const int64_t ms = 1000000;
    // Nothing is mixed yet, so the reading is 0 less the latency of 1024 frames; negative means no
    // frame has been heard.
    EXPECT_EQ(m.heardFrame(1024, true, 0), -1024.0);
    mixBlock(m, 512, 1000 * ms);
    struct Case {
        int64_t nowNs;
        double heard;
    };
    // At 48 frames per ms, 5 ms after the mix adds 240 and 10 ms adds 480. A whole second would
    // add 48000, but the reading stops at the 512 frames mixed.
    const Case cases[] = {
        {1000 * ms, 512 - 1024},       {1005 * ms, 512 - 1024 + 240},
        {999 * ms, 512 - 1024},                           // not before the queue's start
        {1010 * ms, 512 - 1024 + 480}, {2000 * ms, 512},  // a mix that does not come: held at what was mixed
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(m.heardFrame(1024, true, c.nowNs), c.heard) << c.nowNs;
    // With the flag false the time is ignored: the reading is the cursor less the latency.
    EXPECT_EQ(m.heardFrame(1024, false, 2000 * ms), 512.0 - 1024);
    // A mix 3 ms late (the next was due at 1010.67 ms) leaves the reading where it was.
    const double before = m.heardFrame(1024, true, 1014 * ms);
    // Both readings are 160: 512 - 1024 + 14 * 48 before, and 1024 - 1024 + 3.33 * 48 after,
    // counted from when the mix was due. Counting from the late call would give 16, a jump back.
    mixBlock(m, 512, 1013 * ms + 666667);
    EXPECT_NEAR(m.heardFrame(1024, true, 1014 * ms), before, 1e-6);
    // After a stall the reading starts again from the next mix.
    mixBlock(m, 512, 2000 * ms);
    EXPECT_DOUBLE_EQ(m.heardFrame(1024, true, 2000 * ms), 1536 - 1024);
}

TEST(Mixer, AudioThreadAndMainThreadShareVoicesSafely) {
    Mixer m(48000);
    PcmBuffer pcm = countingPcm(300);
    std::atomic<bool> running{true};
    std::atomic<int64_t> blocks{0};
    std::atomic<bool> outOfRange{false};
    std::thread audio([&] {
        std::vector<float> out(2 * 128);
        while (running.load()) {
            m.mix(out.data(), 128, 0);
            // Written as a negated range so that NaN, which fails both comparisons, is caught too.
            for (float v : out)
                if (!(v >= -1.0f && v <= 1.0f)) outOfRange = true;
            blocks.fetch_add(1);
        }
    });
    int started = 0;
    double heard = m.heardFrame(0, false, 0);
    bool heardWentBack = false;
    for (int round = 0; round < 20000; ++round) {
        // Without the clock part the reading follows the cursor alone, which the audio thread only
        // moves forward.
        double now = m.heardFrame(0, false, 0);
        heardWentBack |= now < heard;
        heard = now;
        // Start frames 0 to 249 of 300 and 0 to 2 repeats give voices of differing lengths, so
        // they finish at scattered times.
        int32_t slot = start(m, pcm, round % 250, round % 3);
        if (slot >= 0) ++started;
        if (slot >= 0 && round % 2 == 0) m.stopVoice(slot);
        if (slot >= 0 && round % 5 == 0) m.setGains(slot, 0.1f, 0.2f);
        // This thread releases a slot only once it reads DONE, never while the mixer may still be
        // playing it.
        for (int i = 0; i < Mixer::MAX_VOICES; ++i)
            if (m.state(i) == Mixer::VoiceState::DONE) m.releaseVoice(i);
        // With no slot free, further starts would just be refused, so the audio thread gets a
        // chance to finish some voices.
        if (m.busyVoices() == Mixer::MAX_VOICES) std::this_thread::yield();
    }
    // Let the audio thread finish what is left, then every slot comes back.
    for (int i = 0; i < 1000000 && m.busyVoices() > 0; ++i) {
        // The audio thread has to keep running here, because voices reach DONE only through
        // mixing.
        for (int s = 0; s < Mixer::MAX_VOICES; ++s)
            if (m.state(s) == Mixer::VoiceState::DONE) m.releaseVoice(s);
        std::this_thread::yield();
    }
    // Cleared before the join, or the audio loop would not end and the join would wait forever.
    running = false;
    audio.join();
    EXPECT_FALSE(outOfRange.load());
    EXPECT_FALSE(heardWentBack);
    EXPECT_GT(started, 0);
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(m.busyVoices(), 0);
}
