/*
 * Drives the application loop, the frame pacer and the stage with test-controlled time and no
 * window. The application tests put the shared clock in manual mode, then either pump and advance
 * it by hand or let runFrames() step it, and count the events that listeners receive. The pacer
 * and stage tests need no clock, since the time or size is passed in directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/Application.h"
#include "platform/app/FramePacer.h"
#include "platform/core/Clock.h"

using namespace platform;

namespace {
// Clock mode is shared by the whole process, so the destructor restores real time even when an
// ASSERT leaves the test early. Declare it before the Application, so that the application is
// destroyed while the clock is still manual.
struct ManualClock {
    ManualClock() { Clock::useManual(0); }
    ~ManualClock() { Clock::useReal(); }
};
}  // namespace

TEST(Application, EnterFrameFollowsTheManualClock) {
    ManualClock clock;
    Application::Config config;
    config.headless = true;
    config.frameRate = 120;
    Application app(config);
    std::vector<Int> times;
    app.stage().addEventListener(Event::ENTER_FRAME, [&](Event&) { times.push_back(getTimer()); });
    // One pump per millisecond for 999 ms: 120 frames at 120 per second.
    for (int ms = 0; ms < 1000; ++ms) {
        app.pump();
        Clock::advance(1);
    }
    ASSERT_EQ(times.size(), 120u);
    EXPECT_EQ(times.front(), 0);
    // Frame n is due at n * 1000 / 120 ms but can fire only on a whole millisecond: 8.33 becomes 9
    // and 16.67 becomes 17, so gaps are 9 or 8.
    for (size_t i = 1; i < times.size(); ++i) {
        Int elapsed = times[i] - times[i - 1];
        EXPECT_TRUE(elapsed == 8 || elapsed == 9) << i << ": " << elapsed;
    }
    EXPECT_EQ(times.back(), 992);  // ceil(119 * 8.333)

    // A frame-rate change applies from the next frame.
    times.clear();
    app.stage().set_frameRate(10);
    for (int ms = 0; ms < 1000; ++ms) {
        app.pump();
        Clock::advance(1);
    }
    // Where the old schedule left off decides whether 10 or 11 frames fit in this second.
    EXPECT_GE(times.size(), 10u);
    EXPECT_LE(times.size(), 11u);
}

TEST(Application, RunFramesStepsTheClockAndDispatchesExitOnce) {
    ManualClock clock;
    Application::Config config;
    config.headless = true;
    config.frameRate = 60;
    int exits = 0;
    {
        Application app(config);
        app.addEventListener(Event::EXIT, [&](Event&) { ++exits; });
        int frames = 0;
        app.stage().addEventListener(Event::ENTER_FRAME, [&](Event&) { ++frames; });
        app.runFrames(60);
        EXPECT_EQ(frames, 60);
        // Sixty steps of 16.67 ms must add up to 1000; cutting each one to 16 would end at 960.
        EXPECT_EQ(getTimer(), 1000);
        EXPECT_EQ(Application::current(), &app);
        app.shutdown();
    }
    // Both shutdown() and the destructor have run by now, yet EXIT was dispatched a single time.
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Application::current(), nullptr);
}

TEST(FramePacer, DropsHitchesInsteadOfBursting) {
    FramePacer p;
    EXPECT_TRUE(p.due(0, 100));
    EXPECT_FALSE(p.due(5, 100));
    EXPECT_TRUE(p.due(10, 100));
    // A 500 ms hitch: one frame, then the schedule restarts from now.
    EXPECT_TRUE(p.due(510, 100));
    EXPECT_FALSE(p.due(515, 100));
    EXPECT_TRUE(p.due(520, 100));
    // The frame at 520 puts the next one at 530, which is 9 ms after 521.
    EXPECT_DOUBLE_EQ(p.wait(521), 9);
}

TEST(Stage, FrameRateAndResize) {
    auto stage = makeRef<Stage>(1280, 720, 60);
    int resizes = 0;
    stage->addEventListener(Event::RESIZE, [&](Event&) { ++resizes; });
    stage->resize(1280, 720);
    stage->resize(640, 480);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(stage->stageWidth, 640);
    // The setter returns the rate it stored: 0 is raised to 1.
    EXPECT_EQ(stage->set_frameRate(0), 1);
    EXPECT_EQ(stage->get_frameRate(), 1);
}
