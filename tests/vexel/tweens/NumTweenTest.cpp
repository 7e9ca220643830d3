/*
 * Checks number tweens made through the static VxTween::num, which lists them in the global
 * manager, so the engine is started before the first one is made. The tests step that manager by
 * hand or run engine frames, then look at the value, the callbacks and the list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/VxTestEngine.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/VxTweenManager.h"
#include "vexel/tweens/misc/NumTween.h"

using namespace vexel;

TEST(NumTween, RunsFromStartToEndAndEndsOnce) {
    test::VxTestEngine engine;
    engine.start();
    std::vector<Float> values;
    Int completes = 0;
    VxTweenOptions options;
    options.onComplete = [&](VxTween*) { ++completes; };
    auto tween = VxTween::num(0, 10, 1, &options, [&](Float v) { values.push_back(v); });
    EXPECT_EQ(options.type, VxTween::ONESHOT);  // written back into the options
    auto& manager = *VxTween::globalManager;
    manager.update(0.25);
    manager.update(0.25);
    EXPECT_DOUBLE_EQ(tween->value, 5);
    // Elapsed time is now 1.25 of 1; the overshoot is cut off, so the last value is 10 and not
    // 12.5.
    manager.update(0.75);
    EXPECT_EQ(values.back(), 10);  // exactly the end value
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(manager.tweens().empty());  // a one-shot leaves its manager
    manager.update(1);
    EXPECT_EQ(completes, 1);

    VxTweenOptions eased;
    // quadOut at half time gives 1 - 0.5² = 0.75.
    eased.ease = VxEase::quadOut;
    auto fade = VxTween::num(0, 1, 1, &eased);
    manager.update(0.5);
    EXPECT_DOUBLE_EQ(fade->value, 0.75);
}

TEST(NumTween, NoDurationMeansNoRunAndAStateSwitchDropsTweens) {
    test::VxTestEngine engine;
    engine.start();
    Int calls = 0;
    auto idle = VxTween::num(0, 1, 0, nullptr, [&](Float) { ++calls; });
    EXPECT_FALSE(idle->active);
    VxTween::globalManager->update(1);
    EXPECT_EQ(calls, 0);
    // The idle tween stays listed although it does not run, so the list being empty later also
    // shows that the state switch removed it.
    EXPECT_EQ(VxTween::globalManager->tweens().size(), 1u);

    Int completes = 0;
    VxTweenOptions options;
    options.onComplete = [&](VxTween*) { ++completes; };
    VxTween::num(0, 1, 0.5, &options);
    VxG::switchState(makeRef<VxState>());
    engine.frame(9);
    EXPECT_TRUE(VxTween::globalManager->tweens().empty());
    // Further frames would give a tween that survived the switch the chance to complete.
    for (int i = 0; i < 100; ++i) engine.frame(9);
    EXPECT_EQ(completes, 0);
}
