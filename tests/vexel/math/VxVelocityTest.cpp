/*
 * Checks the velocity helpers against hand-worked numbers, using plain structs in place of a
 * sprite and a touch. The tests set up positions and an origin, call a helper, then read the
 * result from the velocity, acceleration or maxVelocity point of the struct. They also pin how
 * weak points are handed back to the pool.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vexel/math/VxVelocity.h"

using namespace vexel;

namespace {

// The helpers take this by its members alone; it derives from no engine class, so a helper that
// reads a new member needs it added here.
struct FakeSprite {
    Float x = 0, y = 0;
    Int facing = 0x0010;
    Ref<VxPoint> origin = makeRef<VxPoint>();
    Ref<VxPoint> velocity = makeRef<VxPoint>();
    Ref<VxPoint> acceleration = makeRef<VxPoint>();
    Ref<VxPoint> maxVelocity = makeRef<VxPoint>();
    Ref<VxPoint> getScreenPosition() const { return VxPoint::get(x, y); }
};
struct FakeTouch {
    Int screenX = 0, screenY = 0;
};

}  // namespace

TEST(VxVelocity, ComputeVelocity) {
    struct Case {
        // Drag pulls towards zero without crossing it: 100 - 50 * 0.5 = 75, while 10 stops at 0. A
        // non-zero acceleration wins over drag (100 + 10 = 110 despite a drag of 1000), and a max
        // of 0 means no limit.
        Float velocity, acceleration, drag, max, elapsed, expected;
    } cases[] = {
        {100, 0, 50, 0, 0.5, 75},   {10, 0, 50, 0, 0.5, 0},     {-10, 0, 50, 0, 0.5, 0},
        {-100, 0, 50, 0, 0.5, -75}, {100, 10, 1000, 0, 1, 110}, {300, 0, 0, 200, 1, 200},
        {-300, 0, 0, 200, 1, -200}, {300, 0, 0, 0, 1, 300},     {0, -50, 0, 20, 1, -20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VxVelocity::computeVelocity(c.velocity, c.acceleration, c.drag, c.max, c.elapsed),
                  c.expected)
            << c.velocity << " " << c.acceleration << " " << c.drag << " " << c.max;
}

TEST(VxVelocity, MoveTowards) {
    FakeSprite s;
    s.x = 10;
    s.origin->set(-10, 0);  // centre at the origin
    VxVelocity::moveTowardsPoint(s, VxPoint::get(0, 50));
    EXPECT_NEAR(s.velocity->x, 0, 1e-12);
    EXPECT_EQ(s.velocity->y, 60);

    FakeSprite dest;
    dest.x = 100;
    // The time limit overrides the speed of 60: 100 px / 0.5 s = 200.
    VxVelocity::moveTowardsObject(s, dest, 60, 500);  // 100 px in half a second
    EXPECT_EQ(s.velocity->x, 200);
    EXPECT_EQ(s.velocity->y, 0);

    // Angle from the screen position (10, 0), distance from the centre (0, 0).
    VxVelocity::moveTowardsTouch(s, FakeTouch{10, 30}, 60, 1000);
    EXPECT_NEAR(s.velocity->x, 0, 1e-12);
    EXPECT_EQ(s.velocity->y, 31);  // distance 31.6 truncated

    Ref<VxPoint> weak = VxPoint::weak(0, -1);
    // No time is given here, so the speed of 5 is used as it is.
    VxVelocity::moveTowardsPoint(s, weak, 5);
    EXPECT_TRUE(weak->inPool());
    EXPECT_EQ(s.velocity->y, -5);
}

TEST(VxVelocity, AccelerateTowards) {
    FakeSprite s;
    s.velocity->set(3, 4);
    Ref<VxPoint> weak = VxPoint::weak(-10, 0);
    VxVelocity::accelerateTowardsPoint(s, weak, 100, 50);
    EXPECT_TRUE(weak->inPool());
    EXPECT_EQ(s.velocity->x, 0);  // reset
    EXPECT_EQ(s.velocity->y, 0);
    EXPECT_EQ(s.acceleration->x, -100);
    EXPECT_NEAR(s.acceleration->y, 0, 1e-12);
    EXPECT_EQ(s.maxVelocity->x, 50);  // limits are magnitudes
    // The direction is 180 degrees, whose sine may come out as a tiny value of either sign, so
    // only the sign of the limit is checked.
    EXPECT_GE(s.maxVelocity->y, 0);

    s.velocity->set(3, 4);
    VxVelocity::accelerateFromAngle(s, 0, 10, 20, false);
    EXPECT_EQ(s.velocity->x, 3);  // kept
    EXPECT_EQ(s.acceleration->x, 10);
}

TEST(VxVelocity, FromAngleAndFacing) {
    Ref<VxPoint> v = VxVelocity::velocityFromAngle(90, 10);
    EXPECT_NEAR(v->x, 0, 1e-12);
    EXPECT_EQ(v->y, 10);
    FakeSprite s;
    s.facing = 0x0001;
    Ref<VxPoint> f = VxVelocity::velocityFromFacing(s, 10);
    EXPECT_EQ(f->x, -10);
    EXPECT_NEAR(f->y, 0, 1e-12);
}
