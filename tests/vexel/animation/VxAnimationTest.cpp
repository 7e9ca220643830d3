/*
 * Drives a VxAnimation through its controller with hand-picked time steps and checks position,
 * shown frame and callback counts. Most tests call fourFrames to build a sprite and the animation
 * "a", start it with play, advance it with update, then read the fields back. Positions count
 * within the animation's own list, while frame indices count within the sprite, so position 0 is
 * frame 2. The last two tests build a VxPrerotatedAnimation instead, which picks its tile from an
 * angle and not from elapsed time.
 */
#include "vexel/animation/VxAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vexel/animation/AnimationTestUtil.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/animation/VxPrerotatedAnimation.h"

using namespace vexel;
using namespace vexel::test;

namespace {

// GoogleTest creates a new fixture object per test, so both counters start at zero in each one.
// Within a test they keep counting across several plays, which is why some tests reset them by
// hand.
class VxAnimationTest : public AnimationTest {
protected:
    Int finishes = 0;
    Int frameCallbacks = 0;

    // A sprite of frames f0 .. f5 with animation "a" over frames 2, 3, 4, 5 (positions 0 .. 3).
    VxAnimation& fourFrames(Float frameRate, Bool looped) {
        // Six frames for a four-entry list keep position and frame index two apart, so a mix-up of
        // the two can't pass unnoticed.
        spriteWithFrames(6);
        anim().add("a", std::vector<Int>{2, 3, 4, 5}, frameRate, looped);
        anim().finishCallback = [this](const std::optional<String>& name) {
            EXPECT_EQ(name, "a");
            ++finishes;
        };
        anim().callback = [this](const std::optional<String>&, Int, Int) { ++frameCallbacks; };
        return *anim().getByName("a");
    }
};

TEST_F(VxAnimationTest, StepsCarryTheRemainderOfTheTimer) {
    VxAnimation& a = fourFrames(24, true);
    anim().play("a");
    // Cleared after play so that the count covers just the steps made by update.
    frameCallbacks = 0;
    // At 120 updates a second a 24 fps animation steps every fifth update; the strict
    // comparison with the delay and the rounding of the timer push some steps to the sixth.
    std::vector<Int> stepsAt;
    // 24 updates of 1/120 s make 0.2 s, which is 4.8 delays of 1/24 s. That leaves room for four
    // steps, while a fifth would need about 0.208 s.
    for (Int update = 1; update <= 24; ++update) {
        Int before = a.curFrame;
        anim().update(1.0 / 120);
        if (a.curFrame != before) stepsAt.push_back(update);
    }
    ASSERT_EQ(stepsAt.size(), 4u);
    for (size_t i = 1; i < stepsAt.size(); ++i) {
        Int gap = stepsAt[i] - stepsAt[i - 1];
        EXPECT_TRUE(gap == 5 || gap == 6) << gap;
    }
    EXPECT_EQ(frameCallbacks, 4);

    // From a fresh start, one update covering 2.4 delays takes two steps, each shown and
    // reported.
    anim().play("a", true);
    Int from = a.curFrame;
    frameCallbacks = 0;
    anim().update(0.1);
    EXPECT_EQ(a.curFrame, (from + 2) % 4);
    EXPECT_EQ(frameCallbacks, 2);
    // The controller must show the list entry at the current position and not the position itself:
    // position 2 means frame 4.
    EXPECT_EQ(anim().frameIndex, (*a.frames)[static_cast<size_t>(a.curFrame)]);
}

TEST_F(VxAnimationTest, NonLoopingAnimationsEndOnTheLastFrameOfTheirPlayingOrder) {
    struct Case {
        Bool reversed;
        std::vector<Int> positions;  // shown after play and after each step
        Int endPosition;
    };
    for (const Case& c : {Case{false, {0, 1, 2, 3}, 3}, Case{true, {3, 2, 1, 0}, 0}}) {
        SCOPED_TRACE(c.reversed ? "reversed" : "forward");
        // Both cases share the fixture, so the finish counted in the forward run has to be cleared
        // before the reversed one.
        finishes = 0;
        VxAnimation& a = fourFrames(10, false);
        anim().play("a", false, c.reversed);
        std::vector<Int> seen{a.curFrame};
        for (int i = 0; i < 3; ++i) {
            // 0.11 s is just over the 0.1 s delay, so an update makes one step. The leftover 0.01
            // s adds up to only 0.04 s over the four updates, too little for an extra step.
            anim().update(0.11);
            seen.push_back(a.curFrame);
        }
        EXPECT_EQ(seen, c.positions);
        // Reaching the last position is not yet the end: that frame is still held for its own
        // delay, and the next update finishes the animation.
        EXPECT_EQ(finishes, 0);

        anim().update(0.11);
        EXPECT_TRUE(a.finished);
        EXPECT_FALSE(a.paused);
        EXPECT_EQ(a.curFrame, c.endPosition);
        // Forward ends on position 3, which is f5, and reversed on position 0, which is f2.
        EXPECT_EQ(shown(), "f" + std::to_string((*a.frames)[static_cast<size_t>(c.endPosition)]));
        EXPECT_EQ(finishes, 1);
        // Time passing after the end must neither move the position nor fire the finish callback
        // again.
        for (int i = 0; i < 5; ++i) anim().update(0.5);
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(a.curFrame, c.endPosition);
    }
}

TEST_F(VxAnimationTest, LoopingAnimationsWrapInBothDirections) {
    VxAnimation& a = fourFrames(10, true);
    anim().play("a", false, true);
    EXPECT_EQ(a.curFrame, 3);
    // Position 0 is the end of the reversed order, so the next step has to wrap to 3.
    a.set_curFrame(0);
    anim().update(0.11);
    EXPECT_EQ(a.curFrame, 3);
    EXPECT_FALSE(a.finished);

    anim().play("a", true, false);
    a.set_curFrame(3);
    anim().update(0.11);
    EXPECT_EQ(a.curFrame, 0);
    EXPECT_EQ(finishes, 0);
}

TEST_F(VxAnimationTest, StartFramesCountInPlayingOrder) {
    struct Case {
        Int start;
        Bool reversed;
        Int position;
    };
    // A reversed start is counted back from the last position: start 1 gives 3 - 1 = 2. A start
    // past the end is clamped to the last position in playing order, so 10 gives 3 forward and 0
    // reversed.
    for (const Case& c : {Case{0, false, 0}, Case{2, false, 2}, Case{10, false, 3}, Case{0, true, 3},
                          Case{1, true, 2}, Case{10, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << (c.reversed ? " reversed" : ""));
        VxAnimation& a = fourFrames(10, true);
        anim().play("a", true, c.reversed, c.start);
        EXPECT_EQ(a.curFrame, c.position);
        EXPECT_EQ(shown(), "f" + std::to_string(c.position + 2));
    }

    VxAnimation& a = fourFrames(10, true);
    // A start of -1 picks a random position. The fixed seed makes the 64 draws repeatable, and all
    // four positions have to turn up among them.
    VxG::random->set_initialSeed(7);
    std::vector<bool> hit(4, false);
    for (int i = 0; i < 64; ++i) {
        anim().play("a", true, false, -1);
        // These bounds are asserted, not just expected, because the position indexes hit right
        // after.
        ASSERT_GE(a.curFrame, 0);
        ASSERT_LE(a.curFrame, 3);
        hit[static_cast<size_t>(a.curFrame)] = true;
    }
    EXPECT_EQ(hit, std::vector<bool>(4, true));
}

TEST_F(VxAnimationTest, PlayingTheRunningAnimationAgainOnlyUnpausesIt) {
    VxAnimation& a = fourFrames(10, true);
    anim().play("a");
    anim().update(0.11);
    a.pause();
    // Without force and in the same direction, the start frame 2 is ignored and the position stays
    // at 1.
    anim().play("a", false, false, 2);
    EXPECT_EQ(a.curFrame, 1);
    EXPECT_FALSE(a.paused);

    // Another direction restarts it from the start frame of that playing order.
    anim().play("a", false, true, 2);
    EXPECT_TRUE(a.reversed);
    EXPECT_EQ(a.curFrame, 1);
    // The restart lands on 3 - 2 = 1, the position it already had, so the direction and the
    // cleared timer are what reveal it. The timer had kept about 0.01 s from the earlier step.
    EXPECT_EQ(a.get_frameTimer(), 0);
}

TEST_F(VxAnimationTest, AZeroFrameRateFinishesAtOnceAndReportsItOnce) {
    VxAnimation& a = fourFrames(0, false);
    // With no frame rate there is nothing to step through, so play itself ends the animation on
    // the requested start position, and the callback has already fired when play returns.
    anim().play("a", false, false, 2);
    EXPECT_TRUE(a.finished);
    EXPECT_EQ(a.curFrame, 2);
    EXPECT_EQ(shown(), "f4");
    EXPECT_EQ(finishes, 1);
    for (int i = 0; i < 10; ++i) anim().update(1);
    EXPECT_EQ(a.curFrame, 2);
    EXPECT_EQ(finishes, 1);

    // Each start is reported once.
    anim().play("a", true);
    EXPECT_EQ(finishes, 2);
}

TEST_F(VxAnimationTest, ReverseResumeFinishAndReset) {
    VxAnimation& a = fourFrames(10, false);
    anim().play("a");
    anim().update(0.11);
    // Reversing a running animation keeps its position and changes only the direction of the next
    // step, here from 1 back to 0.
    a.reverse();
    EXPECT_EQ(a.curFrame, 1);
    anim().update(0.11);
    EXPECT_EQ(a.curFrame, 0);

    // finish and reset fire the finish callback and leave the animation stopped.
    a.finish();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(a.curFrame, 0);  // reversed: the first position is its end
    EXPECT_TRUE(a.finished && a.paused);
    // resume doesn't revive a finished animation: a full second later it is still finished at the
    // same position.
    a.resume();
    anim().update(1);
    EXPECT_EQ(a.curFrame, 0);
    EXPECT_TRUE(a.finished);

    // reverse of a finished animation restarts it in the new direction.
    a.reverse();
    EXPECT_FALSE(a.reversed);
    EXPECT_FALSE(a.finished);
    EXPECT_EQ(a.curFrame, 0);
    anim().update(0.11);
    EXPECT_EQ(a.curFrame, 1);

    finishes = 0;
    a.reset();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(a.curFrame, 0);
    EXPECT_TRUE(a.finished && a.paused);
}

TEST_F(VxAnimationTest, AStepThatIsNotFiniteIsIgnored) {
    for (Float bad : {std::numeric_limits<Float>::infinity(), std::numeric_limits<Float>::quiet_NaN()}) {
        VxAnimation& a = fourFrames(24, true);
        anim().play("a");
        // An infinite timer would stay infinite however many delays were subtracted, and a NaN
        // timer would fail each comparison, so neither value may reach it.
        a.update(bad);  // returns, and the timer still works afterwards
        EXPECT_EQ(a.curFrame, 0);
        // One and a half delays give exactly one step if the timer was left at zero.
        a.update(1.5 / 24);
        EXPECT_EQ(a.curFrame, 1) << bad;
    }
}

TEST_F(VxAnimationTest, PositionsOutsideTheListShowIndexZero) {
    VxAnimation& a = fourFrames(10, true);
    anim().play("a");
    // The list has four entries, so position 7 has no frame. The index falls back to 0, which is a
    // frame of the sprite but not of this animation.
    a.set_curFrame(7);  // looping: stored as given
    EXPECT_EQ(a.curFrame, 7);
    EXPECT_EQ(a.curIndex, 0);
    EXPECT_EQ(shown(), "f0");
}

TEST_F(VxAnimationTest, ADestroyedAnimationIsInertButSafe) {
    fourFrames(10, true);
    // The reference is taken before the clearing so that the object outlives its removal from the
    // controller.
    Ref<VxAnimation> held = anim().getByName("a");
    anim().play("a");
    anim().clearAnimations();
    EXPECT_FALSE(held->name);
    EXPECT_FALSE(held->frames);
    // With name and frame list gone, these calls must cope with the missing list, and the index
    // stays 0 even for position 2.
    held->play(true);
    held->update(1);
    held->set_curFrame(2);
    EXPECT_EQ(held->curIndex, 0);
}

TEST_F(VxAnimationTest, CloneSharesTheFrameListAndStartsStopped) {
    VxAnimation& a = fourFrames(12, false);
    a.flipX = true;
    anim().play("a");
    // 0.1 s exceeds the delay of 1/12 s, so the source has moved to position 1 and is running. The
    // copy must take the settings but not this playing state.
    anim().update(0.1);
    auto other = makeRef<VxAnimationController>(nullptr);
    Ref<VxBaseAnimation> base = a.clone(other.get());
    auto* copy = dynamic_cast<VxAnimation*>(base.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent.get(), other.get());
    EXPECT_EQ(copy->name, "a");
    EXPECT_EQ(copy->frames, a.frames);
    EXPECT_EQ(copy->frameRate, 12);
    EXPECT_FALSE(copy->looped);
    EXPECT_TRUE(copy->flipX);
    EXPECT_EQ(copy->curFrame, 0);
    EXPECT_TRUE(copy->finished && copy->paused);
}

// [SECTION] Prerotated

TEST_F(VxAnimationTest, PrerotatedAnglesPickTheNearestTile) {
    spriteWithFrames(36);
    // A tile per 10 degrees gives 360 / 10 = 36 rotations.
    VxPrerotatedAnimation rotation(&anim(), 10);
    EXPECT_EQ(rotation.rotations, 36);
    EXPECT_EQ(rotation.name, VxPrerotatedAnimation::PREROTATED);
    struct Case {
        Float angle;
        Int frame;
    };
    // The angle is wrapped into a full turn, divided by 10 and rounded, with halves going up. 14.9
    // gives 1.49 and tile 1, while 15 gives 1.5 and tile 2. For -5 the wrapped 355 gives 35.5,
    // which rounds to 36 and wraps to tile 0. The angle field keeps the value as given, unwrapped.
    for (const Case& c : {Case{355, 0}, Case{-5, 0}, Case{14.9, 1}, Case{15, 2}, Case{725, 1}, Case{-350, 1},
                          Case{180, 18}}) {
        SCOPED_TRACE(c.angle);
        rotation.set_angle(c.angle);
        EXPECT_EQ(rotation.curIndex, c.frame);
        EXPECT_EQ(rotation.angle, c.angle);
        EXPECT_EQ(anim().frameIndex, c.frame);
    }

    // An angle that maps to the current tile leaves the frame index alone.
    Int calls = 0;
    anim().callback = [&](const std::optional<String>&, Int, Int) { ++calls; };
    // The last case left tile 18 showing. 184.9 still rounds to 18, and 185 is the first angle to
    // reach 19.
    rotation.set_angle(180);
    rotation.set_angle(184.9);
    EXPECT_EQ(calls, 0);
    rotation.set_angle(185);
    EXPECT_EQ(calls, 1);
}

TEST_F(VxAnimationTest, PrerotatedErrorsLeaveTheFieldsAlone) {
    spriteWithFrames(4);
    VxPrerotatedAnimation rotation(&anim(), 90);
    rotation.set_angle(90);
    try {
        rotation.set_angle(std::numeric_limits<Float>::quiet_NaN());
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "angle must not be NaN");
    }
    // The error must come before any write, so the angle and tile set by the earlier call are
    // still there.
    EXPECT_EQ(rotation.angle, 90);
    EXPECT_EQ(rotation.curIndex, 1);

    // 800 degrees per tile leaves less than one tile in a full turn, so the count is 0 and
    // wrapping the tile number has nothing to divide by.
    VxPrerotatedAnimation none(&anim(), 800);
    EXPECT_EQ(none.rotations, 0);
    try {
        none.set_angle(10);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Mod by 0 Error.");
    }
    EXPECT_EQ(none.angle, 0);
    EXPECT_EQ(none.curIndex, 0);
}

}  // namespace
