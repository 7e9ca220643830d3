/*
 * Drives VxTimer through VxTimerManager with chosen time steps and checks loops, callbacks and the
 * state left behind. Most tests use a manager of their own and pass seconds straight to update();
 * the state switch test runs engine frames in milliseconds and uses the global manager. Several
 * callbacks reset, pause or drop timers while the manager is still working through its list, which
 * is where the order of steps matters most.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/VxTestEngine.h"
#include "vexel/util/VxTimer.h"
#include "vexel/util/VxTimerManager.h"

using namespace vexel;

namespace {
// Time passes for these timers only when a test calls manager->update(). Members are destroyed in
// reverse order, so the engine outlives the manager and must stay declared first.
struct Timers {
    test::VxTestEngine engine;
    Ref<VxTimerManager> manager = makeRef<VxTimerManager>();
    Ref<VxTimer> make() { return makeRef<VxTimer>(manager.get()); }
};
}  // namespace

TEST(VxTimer, LoopsCountFirstAndCallOncePerUpdate) {
    Timers t;
    Int calls = 0;
    auto once = t.make();
    once->start(1, [&](VxTimer*) { ++calls; });
    t.manager->update(0.6);
    t.manager->update(0.4);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(once->finished);
    EXPECT_FALSE(once->active);
    EXPECT_TRUE(t.manager->get_timers().empty());

    // 0.5 s, three loops, 1.25 s at once: two loops, one callback, 0.25 s kept.
    calls = 0;
    auto three = t.make();
    three->start(
        0.5, [&](VxTimer*) { ++calls; }, 3);
    t.manager->update(1.25);
    EXPECT_EQ(three->get_elapsedLoops(), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(three->get_elapsedTime(), 0.25);
    // The 0.25 s kept from the last update and these 0.25 s complete the third loop.
    t.manager->update(0.25);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(three->finished);

    // Time 0 with three loops: all at once, one callback.
    calls = 0;
    auto instant = t.make();
    instant->start(
        0, [&](VxTimer*) { ++calls; }, 3);
    t.manager->update(0.01);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(instant->finished);

    // Negative time and loops are their absolute values.
    auto negative = t.make();
    negative->start(-3, nullptr, -2);
    EXPECT_EQ(negative->time, 3);
    EXPECT_EQ(negative->loops, 2);
}

TEST(VxTimer, AnEndlessTimerOfNoLengthDoesNotHang) {
    Timers t;
    Int calls = 0;
    auto endless = t.make();
    endless->start(
        0, [&](VxTimer*) { ++calls; }, 0);
    t.manager->update(1.0 / 120);
    t.manager->update(1.0 / 120);
    EXPECT_EQ(calls, 2);  // one loop per update
    EXPECT_EQ(endless->get_elapsedLoops(), 2);
    EXPECT_FALSE(endless->finished);

    auto every2 = t.make();
    every2->start(2, nullptr, 0);
    for (int i = 0; i < 5; ++i) t.manager->update(1);
    // Five seconds hold two loops of 2 s and half of a third. The loops left are 0 minus 2, so an
    // endless timer reports a negative number.
    EXPECT_EQ(every2->get_loopsLeft(), -2);
    EXPECT_EQ(every2->get_progress(), 0.5);
    // With a length of 0 there is no fraction to compute, and the progress is reported as 0.
    EXPECT_EQ(endless->get_progress(), 0);
}

TEST(VxTimer, CancelResetAndRestartFromTheCallback) {
    Timers t;
    Int calls = 0;
    auto c = t.make();
    c->start(1, [&](VxTimer*) { ++calls; });
    t.manager->update(0.5);
    c->cancel();
    t.manager->update(1);
    EXPECT_EQ(calls, 0);
    // Cancelling marks the timer finished without calling its callback, so finished alone does not
    // prove that the time ran out.
    EXPECT_TRUE(c->finished);

    auto again = t.make();
    Int runs = 0;
    // The first two runs start the timer again from inside its own callback; the third does not,
    // so the remaining seven updates call nothing.
    again->start(0.5, [&](VxTimer* timer) {
        if (++runs < 3) timer->reset();
    });
    for (int i = 0; i < 10; ++i) t.manager->update(0.5);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(again->time, 0.5);
    // A negative new time keeps the old one, while 0 is a real length and replaces it.
    again->reset(-1);
    EXPECT_EQ(again->time, 0.5);
    again->reset(0);
    EXPECT_EQ(again->time, 0);

    // Paused in place: the counters stay.
    auto paused = t.make();
    paused->start(2);
    t.manager->update(0.5);
    paused->active = false;
    for (int i = 0; i < 10; ++i) t.manager->update(1);
    EXPECT_DOUBLE_EQ(paused->get_elapsedTime(), 0.5);
}

TEST(VxTimer, CompleteAllAndRemoveOrder) {
    Timers t;
    Int calls = 0;
    auto three = t.make();
    three->start(
        1, [&](VxTimer*) { ++calls; }, 3);
    t.manager->update(1);
    // One of the three loops is done; the count starts again so that the 2 below are the loops
    // completeAll runs.
    calls = 0;
    auto endless = t.make();
    endless->start(1, nullptr, 0);
    auto paused = t.make();
    paused->start(
        1, [&](VxTimer*) { ++calls; }, 2);
    paused->active = false;
    // A callback that pauses its own timer cannot keep completeAll going.
    auto self = t.make();
    self->start(
        1, [&](VxTimer* timer) { timer->active = false; }, 5);
    t.manager->completeAll();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(three->finished);
    // An endless timer has no last loop, so completeAll must leave it unfinished.
    EXPECT_FALSE(endless->finished);
    EXPECT_EQ(paused->get_elapsedLoops(), 0);
    EXPECT_EQ(self->get_elapsedLoops(), 1);

    auto m = makeRef<VxTimerManager>();
    auto a = makeRef<VxTimer>(m.get()), b = makeRef<VxTimer>(m.get()), c = makeRef<VxTimer>(m.get());
    a->start();
    b->start();
    c->start();
    m->remove(a.get());
    // The last timer moves into the gap, so removing a from a, b, c leaves c, b. Code must not
    // rely on the list order after a removal.
    EXPECT_EQ(m->get_timers(), (std::vector<Ref<VxTimer>>{c, b}));
}

TEST(VxTimer, AStateSwitchDropsTimersThatCanRunAgain) {
    test::VxTestEngine engine;
    engine.start();
    Int calls = 0;
    // Made without a manager, the timer belongs to the global one.
    auto timer = makeRef<VxTimer>();
    timer->start(0.05, [&](VxTimer*) { ++calls; });
    VxG::switchState(makeRef<VxState>());
    engine.frame(9);
    EXPECT_TRUE(VxTimer::globalManager->get_timers().empty());
    // Twenty frames of 9 ms are 180 ms, well past the 50 ms of the timer, so a timer still listed
    // would have fired.
    for (int i = 0; i < 20; ++i) engine.frame(9);
    EXPECT_EQ(calls, 0);
    // Started again, it is back in the manager and fires.
    timer->start(0.05, [&](VxTimer*) { ++calls; });
    for (int i = 0; i < 20; ++i) engine.frame(9);
    EXPECT_EQ(calls, 1);
}

TEST(VxTimer, ACallbackMayDropAnotherTimerThatLoopedInTheSameUpdate) {
    Timers t;
    Int secondCalls = 0;
    Ref<VxTimer> second = t.make();
    auto first = t.make();
    // Listed in the order they start: the first timer's callback runs first.
    first->start(1, [&](VxTimer*) {
        second->cancel();
        second = nullptr;  // the only reference outside the manager's update
    });
    second->start(1, [&](VxTimer*) { ++secondCalls; });
    // The first callback gives up the test's reference to the second timer, so the manager has to
    // hold its own until the callbacks are done.
    t.manager->update(1);
    EXPECT_EQ(secondCalls, 1);  // it completed a loop in this update, so it is still called
}
