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

// The old way drifts with the audio and steps back at every resync: what the helper mends.
TEST_F(SongClockTest, FrameTimeAloneDriftsAwayFromSlowAudio) {
    songclock::Config c;
    c.helper = false;
    c.audioSpeed = 0.999;
    const songclock::Result r = songclock::run(c);
    EXPECT_GT(r.maxErrorMs, 15.0);
    EXPECT_GT(r.backwardSteps, 0);
}
