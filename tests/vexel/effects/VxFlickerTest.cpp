/*
 * Checks how VxFlicker toggles an object's visibility on a timer and how a flicker ends: by
 * completing, being stopped or replaced, or losing its object. The first tests advance the global
 * timer manager directly through step, while the state switch test runs whole engine frames. Each
 * test starts its own engine before it creates a flicker, and isFlickering tells whether a record
 * for the object still exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/VxTestEngine.h"
#include "vexel/VxObject.h"
#include "vexel/effects/VxFlicker.h"
#include "vexel/util/VxTimer.h"
#include "vexel/util/VxTimerManager.h"

using namespace vexel;

namespace {
// Steps the global timer manager the way the loop does.
void step(Float seconds) {
    VxG::elapsed = seconds;
    VxTimer::globalManager->update(seconds);
}
}  // namespace

TEST(VxFlicker, DefaultsBlinkTwentyFiveTimesAndEndVisible) {
    test::VxTestEngine engine;
    engine.start();
    auto o = makeRef<VxObject>();
    std::vector<std::string> log;
    VxFlicker* f = VxFlicker::flicker(
        o.get(), 1, 0.04, true, true, [&](VxFlicker*) { log.push_back("complete"); },
        [&](VxFlicker* r) { log.push_back(r->object.get()->visible ? "shown" : "hidden"); });
    ASSERT_NE(f, nullptr);
    // The loop count is duration over interval: 1 / 0.04 = 25.
    EXPECT_EQ(f->timer->loops, 25);
    EXPECT_TRUE(VxFlicker::isFlickering(o.get()));
    step(0.04);
    EXPECT_FALSE(o->visible);
    for (int i = 0; i < 24; ++i) step(0.04);
    EXPECT_TRUE(o->visible);
    // 25 progress entries and one completion. The object starts visible, so odd toggles hide it.
    // The 25th leaves it hidden, and the end visibility then shows it again.
    ASSERT_EQ(log.size(), 26u);
    EXPECT_EQ(log[24], "hidden");  // the last toggle, before the end visibility is applied
    EXPECT_EQ(log.back(), "complete");
    EXPECT_FALSE(VxFlicker::isFlickering(o.get()));

    // Five toggles of 0.04 s fill the 0.2 s, and here the end visibility is false.
    VxFlicker::flicker(o.get(), 0.2, 0.04, false);
    for (int i = 0; i < 5; ++i) step(0.04);
    EXPECT_FALSE(o->visible);
}

TEST(VxFlicker, RestartsStopsAndEndlessFlickers) {
    test::VxTestEngine engine;
    engine.start();
    auto o = makeRef<VxObject>();
    Int completions = 0;
    VxFlicker* endless =
        VxFlicker::flicker(o.get(), 0.03, 0.04, true, true, [&](VxFlicker*) { ++completions; });
    // 0.03 / 0.04 is less than one whole loop, so the count becomes 0, which the timer treats as
    // running without end.
    EXPECT_EQ(endless->timer->loops, 0);
    for (int i = 0; i < 100; ++i) step(0.04);
    EXPECT_TRUE(VxFlicker::isFlickering(o.get()));
    // With the last argument false, the call returns the running flicker, so the 0.1 interval is
    // not taken over.
    EXPECT_EQ(VxFlicker::flicker(o.get(), 5, 0.1, true, false), endless);  // kept, arguments ignored
    EXPECT_EQ(endless->interval, 0.04);

    // With force restart the running one stops (no completion) and a new one starts.
    VxFlicker* fresh = VxFlicker::flicker(o.get(), 1, 0.1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(fresh->interval, 0.1);
    VxFlicker::stopFlickering(o.get());
    EXPECT_TRUE(o->visible);
    EXPECT_FALSE(VxFlicker::isFlickering(o.get()));
    VxFlicker::stopFlickering(o.get());  // not flickering: nothing
}

TEST(VxFlicker, AnIntervalOfZeroUsesTheStepLengthEvenBeforeTheFirstStep) {
    test::VxTestEngine engine;
    engine.start();
    auto o = makeRef<VxObject>();
    VxG::elapsed = 0.02;
    EXPECT_DOUBLE_EQ(VxFlicker::flicker(o.get(), 1, 0)->interval, 0.02);
    VxFlicker::stopFlickering(o.get());
    // With no step length to borrow, the interval falls back to 1/120 s, which keeps the division
    // for the loop count away from zero: 1 / (1/120) = 120.
    VxG::elapsed = 0;  // before the first step, or with time stopped
    VxFlicker* f = VxFlicker::flicker(o.get(), 1, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_DOUBLE_EQ(f->interval, 1.0 / 120);
    EXPECT_EQ(f->timer->loops, 120);
}

TEST(VxFlicker, AStateSwitchReleasesRecordsWithoutTouchingTheObjects) {
    test::VxTestEngine engine;
    engine.start();
    Int completions = 0;
    {
        auto doomed = makeRef<VxObject>();
        // The state holds its own reference, so the object survives the end of this block and goes
        // with the state.
        VxG::get_state()->add(doomed);
        VxFlicker::flicker(doomed.get(), 1, 0.04, true, true, [&](VxFlicker*) { ++completions; });
        EXPECT_TRUE(VxFlicker::isFlickering(doomed.get()));
    }
    VxG::switchState(makeRef<VxState>());
    engine.frame(9);
    // The extra frames would give a leftover timer the chance to fire. The count staying at zero
    // shows that the record was released, not completed.
    for (int i = 0; i < 200; ++i) engine.frame(9);
    EXPECT_EQ(completions, 0);
    // A new object, perhaps at the old one's address, is not flickering.
    auto next = makeRef<VxObject>();
    EXPECT_FALSE(VxFlicker::isFlickering(next.get()));
    // A flicker started after the switch must still run to its end, so the release can't have
    // disabled later ones.
    VxFlicker* f = VxFlicker::flicker(next.get(), 0.08, 0.04);
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 20; ++i) engine.frame(9);
    EXPECT_FALSE(VxFlicker::isFlickering(next.get()));
}

TEST(VxFlicker, AnObjectThatGoesWithoutASwitchEndsItsFlicker) {
    test::VxTestEngine engine;
    engine.start();
    VxObject* raw;
    {
        auto o = makeRef<VxObject>();
        // Kept as a bare address for the lookup at the end; the test never reads through it once
        // the object is gone.
        raw = o.get();
        VxFlicker::flicker(o.get(), 1, 0.04);
    }
    step(0.04);  // the object is gone: the record is released, nothing is written
    EXPECT_FALSE(VxFlicker::isFlickering(raw));
}
