/*
 * Drives motions through a manager with fixed time steps and compares the motion's own x and y,
 * the moved object and the manager's list with known values. A motion computes a position in one
 * update and hands it to the object in the next, except that the finishing update places the
 * object at once; hence some checks read the motion and others the object. Passing false after the
 * last number makes that number a speed instead of a duration.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/VxTestEngine.h"
#include "vexel/VxObject.h"
#include "vexel/tweens/VxTweenManager.h"
#include "vexel/tweens/motion/CircularMotion.h"
#include "vexel/tweens/motion/CubicMotion.h"
#include "vexel/tweens/motion/LinearMotion.h"
#include "vexel/tweens/motion/QuadMotion.h"

using namespace vexel;

namespace {

// Members are destroyed in reverse order, so the engine outlives the manager and the object.
struct MotionFixture : ::testing::Test {
    test::VxTestEngine engine;
    Ref<VxTweenManager> manager = makeRef<VxTweenManager>();
    Ref<VxObject> object = makeRef<VxObject>();
};

TEST_F(MotionFixture, TheObjectTrailsByOneUpdateAndLandsOnTheEnd) {
    auto m = manager->linearMotion(object, 0, 0, 100, 0, 1);
    manager->update(0.25);
    manager->update(0.25);
    EXPECT_DOUBLE_EQ(m->x, 50);
    EXPECT_DOUBLE_EQ(object->x, 25);  // where the update before computed it
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(object->x, 100);
    EXPECT_DOUBLE_EQ(object->y, 0);
    EXPECT_TRUE(manager->tweens().empty());
}

// Duration is length over speed: sqrt(30² + 40²) / 25 = 2, then 2π·10 / 20π = 1, then 100 / 50 =
// 2.
TEST_F(MotionFixture, SpeedGivesTheDuration) {
    auto linear = manager->linearMotion(object, 0, 0, 30, 40, 25, false);
    EXPECT_DOUBLE_EQ(linear->get_distance(), 50);
    EXPECT_DOUBLE_EQ(linear->duration, 2);

    auto circle = manager->circularMotion(object, 0, 0, 10, 90, true, 20 * std::numbers::pi, false);
    EXPECT_DOUBLE_EQ(circle->duration, 1);
    EXPECT_DOUBLE_EQ(circle->get_circumference(), 20 * std::numbers::pi);

    // A straight quadratic curve, its control point half way: the closed form would
    // divide by zero.
    auto quad = manager->quadMotion(object, 0, 0, 50, 0, 100, 0, 50, false);
    EXPECT_DOUBLE_EQ(quad->duration, 2);
}

TEST_F(MotionFixture, ALinearMotionThatDoesNotMoveEndsOnItsDurationAlone) {
    VxTweenOptions o;
    o.startDelay = 2;
    auto m = manager->linearMotion(object, 5, 5, 5, 5, 1, true, &o);
    manager->update(0.5);
    EXPECT_FALSE(m->finished);
    manager->update(0.5);  // one second in: still inside the delay, but the end is reached
    EXPECT_TRUE(manager->tweens().empty());
}

// With y growing downwards, angle 90 at radius 10 starts at (100, 90), and a quarter turn leads to
// (110, 100).
TEST_F(MotionFixture, CircularMotionStartsAboveTheCentreAndTurnsClockwise) {
    auto m = manager->circularMotion(object, 100, 100, 10, 90, true, 1);
    // A zero step computes the start position without using up time.
    manager->update(0);
    EXPECT_NEAR(m->x, 100, 1e-9);
    EXPECT_NEAR(m->y, 90, 1e-9);
    manager->update(0.25);
    EXPECT_NEAR(m->x, 110, 1e-9);
    EXPECT_NEAR(m->y, 100, 1e-9);
    manager->update(0.75);  // a full turn, back where it began
    EXPECT_NEAR(object->x, 100, 1e-9);
    EXPECT_NEAR(object->y, 90, 1e-9);
}

TEST_F(MotionFixture, CurvesFollowTheirBezierForm) {
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so y = 0.5 · 100 = 50.
    auto q = manager->quadMotion(object, 0, 0, 50, 100, 100, 0, 1);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(q->x, 50);
    EXPECT_DOUBLE_EQ(q->y, 50);

    // Control points on the line at one and two thirds: constant speed along the line.
    auto c = manager->cubicMotion(object, 0, 0, 30, 60, 60, 120, 90, 180, 1);
    // Four steps reach 0.8 s, so the cubic motion is still running at each check.
    for (int i = 1; i <= 4; ++i) {
        manager->update(0.2);
        EXPECT_NEAR(c->x, 90 * 0.2 * i, 1e-9);
        EXPECT_NEAR(c->y, 180 * 0.2 * i, 1e-9);
    }
}

TEST_F(MotionFixture, ImmovableIsHeldWhileMovingAndGivenBackAtTheEnd) {
    // Both former values are tried: with false alone, merely clearing the flag at the end would
    // pass too.
    for (bool before : {false, true}) {
        object->set_immovable(before);
        manager->linearMotion(object, 0, 0, 10, 10, 1);
        EXPECT_TRUE(object->immovable);
        manager->update(2);
        EXPECT_EQ(object->immovable, before);
    }
    // A looping motion keeps it until it is cancelled.
    VxTweenOptions looping;
    looping.type = VxTween::LOOPING;
    auto loop = manager->linearMotion(object, 0, 0, 10, 10, 1, true, &looping);
    // The loop above left the flag true. Clearing it and setting the object again makes false the
    // value that cancel gives back.
    object->set_immovable(false);
    loop->setObject(object);
    manager->update(3);
    EXPECT_TRUE(object->immovable);
    loop->cancel();
    EXPECT_FALSE(object->immovable);
}

TEST_F(MotionFixture, IsTweenOfMatchesThePosition) {
    auto m = manager->linearMotion(object, 0, 0, 10, 10, 1);
    const String x = "x", y = "y", angle = "angle";
    EXPECT_TRUE(m->isTweenOf(object.get()));
    EXPECT_TRUE(m->isTweenOf(object.get(), &x));
    EXPECT_TRUE(m->isTweenOf(object.get(), &y));
    EXPECT_FALSE(m->isTweenOf(object.get(), &angle));
}

TEST_F(MotionFixture, AMotionWithoutAnObjectRunsAndEnds) {
    auto m = manager->linearMotion(nullptr, 0, 0, 10, 0, 1);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(m->x, 5);
    manager->update(0.5);
    EXPECT_TRUE(manager->tweens().empty());
}

// In the overshooting case x = 300t - 200t² peaks at 112.5 when t = 0.75, then falls back by 12.5,
// which makes 125.
TEST(QuadCurveLength, ClosedFormAndItsDegenerateCases) {
    struct Case {
        Float x0, y0, x1, y1, x2, y2;
        Float expected;
        const char* what;
    } cases[] = {
        {0, 0, 50, 0, 100, 0, 100, "control half way: a straight line"},
        {0, 0, 0, 0, 100, 0, 100, "control on the start point"},
        {0, 0, 100, 0, 100, 0, 100, "control on the end point"},
        {0, 0, 100, 0, 0, 0, 100, "there and back along one line"},
        {5, 5, 5, 5, 5, 5, 0, "all three points equal"},
        {0, 0, 150, 0, 100, 0, 125, "overshooting the end, then back"},
        {0, 0, 50, 100, 100, 0, 147.8942857, "an arch"},
    };
    for (const auto& c : cases) {
        const Float length = QuadMotion::curveLength(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2);
        EXPECT_NEAR(length, c.expected, 1e-3) << c.what;
    }
}

}  // namespace
