/*
 * Checks the angle helpers: unit conversion, wrapping into -180 to 180, directions between
 * objects, facing flags and polar coordinates. Angles come back in radians unless a flag asks for
 * degrees, and y grows downwards, so 90 degrees points down. The helpers accept sprites by
 * reference or pointer, and the tests also watch the point pool to see that borrowed points return
 * to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "vexel/math/VxAngle.h"

using namespace vexel;

namespace {

const Float kPi = std::numbers::pi;

// The members the angle helpers read, as sprites and objects hold them.
struct FakeSprite {
    Float x = 0, y = 0;
    Ref<VxPoint> origin = makeRef<VxPoint>();
    Float scrollX = 0;  // the screen position is the position less the scroll
    // Returns a pooled point, which the helper reading it has to release.
    Ref<VxPoint> getScreenPosition() const { return VxPoint::get(x - scrollX, y); }
};
struct FakeTouch {
    Int screenX = 0, screenY = 0;
};

}  // namespace

TEST(VxAngle, Conversions) {
    EXPECT_EQ(VxAngle::get_TO_DEG(), 57.29577951308232);
    EXPECT_EQ(VxAngle::get_TO_RAD(), 0.017453292519943295);
    EXPECT_EQ(VxAngle::asDegrees(kPi), 180);
    EXPECT_EQ(VxAngle::asRadians(180), kPi);
}

// Both ends of the range stay as they are: 180 is not turned into -180 or the other way round. 725
// loses two turns and gives 5.
TEST(VxAngle, WrapAngle) {
    struct Case {
        Float in, out;
    } cases[] = {
        {540, 180}, {190, -170}, {-180, -180}, {-540, -180}, {180, 180}, {0, 0}, {725, 5}, {-190, 170},
    };
    for (const Case& c : cases) EXPECT_EQ(VxAngle::wrapAngle(c.in), c.out) << c.in;
    // Values no number of whole turns can reach still return.
    EXPECT_TRUE(std::isnan(VxAngle::wrapAngle(INFINITY)));
    EXPECT_TRUE(std::isnan(VxAngle::wrapAngle(-INFINITY)));
    EXPECT_TRUE(std::isnan(VxAngle::wrapAngle(std::nan(""))));
    // At this size neighbouring doubles lie far more than 360 apart, so subtracting one turn
    // changes nothing and a plain loop would never end.
    Float huge = VxAngle::wrapAngle(1e300);
    EXPECT_GE(huge, -180);
    EXPECT_LE(huge, 180);
    EXPECT_NEAR(VxAngle::wrapAngle(360000 * 10 + 90.5), 90.5, 1e-6);
}

TEST(VxAngle, BetweenSpritesPointsAndTouches) {
    FakeSprite a, b;
    EXPECT_EQ(VxAngle::angleBetween(a, b), 0);  // same centre
    b.x = -5;
    // The centre is position plus origin: -5 + 5 = 0 and 0 + 5 = 5.
    b.origin->set(5, 5);  // centre (0, 5): straight down from a
    EXPECT_EQ(VxAngle::angleBetween(a, b, true), 90);
    EXPECT_EQ(VxAngle::angleBetween(&b, &a), -kPi / 2);

    // A weak point is released by the helper, while one from get stays with the caller.
    Ref<VxPoint> target = VxPoint::weak(0, 10);
    EXPECT_EQ(VxAngle::angleBetweenPoint(a, target), kPi / 2);
    EXPECT_TRUE(target->inPool());  // released after reading
    Ref<VxPoint> kept = VxPoint::get(0, 10);
    EXPECT_EQ(VxAngle::angleBetweenPoint(a, kept, true), 90);
    EXPECT_FALSE(kept->inPool());

    // From the screen position, not the centre; the position point goes back to the pool.
    FakeSprite scrolled;
    scrolled.x = 10;
    scrolled.scrollX = 10;
    scrolled.origin->set(100, 100);
    Int before = VxPoint::get_pool().get_length();
    EXPECT_EQ(VxAngle::angleBetweenTouch(scrolled, FakeTouch{-3, 0}, true), 180);
    // With an empty pool a new point is made and then returned, leaving one; otherwise the count
    // is unchanged.
    EXPECT_EQ(VxPoint::get_pool().get_length(), std::max(before, 1));
}

TEST(VxAngle, FromFacing) {
    struct Case {
        Int facing;
        Float degrees;
    } cases[] = {
        {0x0001, 180}, {0x0010, 0},   {0x0100, -90}, {0x1000, 90}, {0x0101, -135},
        {0x0110, -45}, {0x1001, 135}, {0x1010, 45},  {0x1100, 0},  {0, 0},
    };
    // Opposite flags cancel: 0x1100 is up and down together and gives 0, as does no flag.
    for (const Case& c : cases) {
        EXPECT_EQ(VxAngle::angleFromFacing(c.facing, true), c.degrees) << c.facing;
        EXPECT_EQ(VxAngle::angleFromFacing(c.facing), c.degrees * VxAngle::get_TO_RAD()) << c.facing;
    }
    EXPECT_EQ(VxAngle::angleFromFacing(VxDirectionFlags::DOWN | VxDirectionFlags::LEFT, true), 135);
}

TEST(VxAngle, PolarAndCartesian) {
    Ref<VxPoint> polar = VxAngle::getPolarCoords(0, -5);
    EXPECT_EQ(polar->x, 5);
    EXPECT_EQ(polar->y, -90);
    Ref<VxPoint> into = makeRef<VxPoint>();
    Ref<VxPoint> cart = VxAngle::getCartesianCoords(2, 90, into);
    // A supplied point is filled and returned, so no second one is made.
    EXPECT_EQ(cart.get(), into.get());
    EXPECT_NEAR(cart->x, 0, 1e-12);
    EXPECT_EQ(cart->y, 2);
}
