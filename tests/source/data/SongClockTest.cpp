#include <gtest/gtest.h>

#include "DataFixture.h"
#include "bench/support/SongClockRun.h"

namespace {
class SongClockTest : public DataFixture {};
}  // namespace

// A three-minute song with frame times between 4 and 20 ms, a pause, a restart and editor
// jumps: the clock stays within 2 ms of what is heard and never steps back outside the
// seeks, on the manual output and on a device with jittering callbacks, with the audio on
// time and 0.1 % slow.
TEST_F(SongClockTest, StaysOnTheHeardMusicThroughDriftAndSeeks) {
    for (bool device : {false, true}) {
        for (double speed : {1.0, 0.999}) {
            songclock::Config c;
            c.device = device;
            c.audioSpeed = speed;
            const songclock::Result r = songclock::run(c);
            SCOPED_TRACE(std::string(device ? "device" : "manual") + " at speed " + std::to_string(speed));
            EXPECT_LE(r.maxErrorMs, 2.0);
            EXPECT_EQ(r.backwardSteps, 0);
            EXPECT_EQ(r.seeks, 5);
            EXPECT_GT(r.frames, 10000);
        }
    }
}

// Late device callbacks do not reach the clock: the heard position is read off the line
// through the callbacks, not off the latest one.
TEST_F(SongClockTest, LateCallbacksDoNotMoveTheClock) {
    struct Case {
        double jitterMs, speed, withinMs;
    };
    const Case cases[] = {{1, 1.0, 0.5}, {1, 0.999, 0.5}, {3, 1.0, 1.0}, {3, 0.999, 1.0}};
    for (const Case& k : cases) {
        songclock::Config c;
        c.callbackJitterMs = k.jitterMs;
        c.audioSpeed = k.speed;
        const songclock::Result r = songclock::run(c);
        SCOPED_TRACE(testing::Message() << k.jitterMs << " ms jitter at speed " << k.speed);
        EXPECT_LE(r.maxErrorMs, k.withinMs);
        EXPECT_EQ(r.backwardSteps, 0);
    }
}

// The old way drifts with the audio and steps back at every resync: what the helper mends.
TEST_F(SongClockTest, FrameTimeAloneDriftsAwayFromSlowAudio) {
    songclock::Config c;
    c.helper = false;
    c.audioSpeed = 0.999;
    const songclock::Result r = songclock::run(c);
    EXPECT_GT(r.maxErrorMs, 15.0);
    EXPECT_GT(r.backwardSteps, 0);
}
