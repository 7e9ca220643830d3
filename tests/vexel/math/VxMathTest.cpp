#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "vexel/math/VxMath.h"

using namespace vexel;

namespace {

struct FakePoint {
    Float x = 0, y = 0;
};
struct FakeSprite {
    Float x = 0, y = 0;
    FakePoint origin;
};
// Position behind accessors, held by pointer: the helpers read both forms.
struct AccessorSprite {
    Float px = 0, py = 0;
    FakePoint origin;
    Float get_x() const { return px; }
    Float get_y() const { return py; }
};
struct FakeTouch {
    Int screenX = 0, screenY = 0;
};
// Counts its releases, so a test can see that a helper gives back a weak point exactly once per
// call.
struct WeakPoint {
    Float x = 0, y = 0;
    int puts = 0;
    void putWeak() { ++puts; }
};

}  // namespace

TEST(VxMath, Constants) {
    EXPECT_EQ(VxMath::MIN_VALUE_INT, -2147483647);
    EXPECT_EQ(VxMath::MAX_VALUE_INT, 2147483647);
    // The smallest positive value, not the most negative one.
    EXPECT_EQ(VxMath::MIN_VALUE_FLOAT, std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(VxMath::MAX_VALUE_FLOAT, 1.79e308);
}

TEST(VxMath, RoundingAndBounds) {
    // 1.005 is stored slightly below its decimal value, so scaled by 100 it rounds to 100, not
    // 101.
    EXPECT_EQ(VxMath::roundDecimal(1.005, 2), 1);
    EXPECT_EQ(VxMath::roundDecimal(2.5, 0), 3);
    // Halves round towards positive infinity, so -2.5 gives -2 while 2.5 gives 3.
    EXPECT_EQ(VxMath::roundDecimal(-2.5, 0), -2);
    EXPECT_EQ(VxMath::roundDecimal(1.23456, 3), 1.235);
    // A negative precision acts like 0 instead of rounding to hundreds.
    EXPECT_EQ(VxMath::roundDecimal(7.6, -2), 8);

    EXPECT_EQ(VxMath::bound(5, std::nullopt, 3), 3);
    EXPECT_EQ(VxMath::bound(-1, 0, std::nullopt), 0);
    EXPECT_EQ(VxMath::bound(5, 10, 3), 3);  // the upper bound wins
    EXPECT_EQ(VxMath::bound(5), 5);
    EXPECT_TRUE(VxMath::inBounds(5, std::nullopt, 5));
    EXPECT_FALSE(VxMath::inBounds(5, 6));
    EXPECT_TRUE(VxMath::inBounds(-1e300));

    EXPECT_EQ(VxMath::maxAdd(250, 10, 255), 255);
    EXPECT_EQ(VxMath::maxAdd(5, -10, 255), 0);
    EXPECT_EQ(VxMath::maxAdd(5, -10, 255, -3), -3);
    EXPECT_EQ(VxMath::maxAdd(5, -5, 255), 0);  // reaching min counts
}

TEST(VxMath, Wrap) {
    // Both bounds belong to the range, so its size is max - min + 1: 355 in 0..350 has size 351
    // and gives 4. The last row spans all 32-bit integers, where that size no longer fits in 32
    // bits, and the value must still come back unchanged.
    struct Case {
        Int value, min, max, expected;
    } cases[] = {
        {360, 0, 359, 0}, {-1, 0, 359, 359},      {355, 0, 350, 4},
        {720, 0, 359, 0}, {-361, 0, 359, 359},    {5, 3, 7, 5},
        {2, 3, 7, 7},     {-2147483647, 0, 9, 3}, {2147483647, -2147483647 - 1, 2147483647, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VxMath::wrap(c.value, c.min, c.max), c.expected)
            << c.value << " in " << c.min << ".." << c.max;
    try {
        // The size is 4 - 5 + 1 = 0, the one that cannot be divided by.
        VxMath::wrap(1, 5, 4);
        ADD_FAILURE() << "expected an error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Mod by 0 Error.");
    }
}

TEST(VxMath, SignsParityAndIntegers) {
    // Zero counts as positive, which is why 0 and 5 share a sign and 0 and -5 do not.
    EXPECT_EQ(VxMath::signOf(0), 1);
    EXPECT_EQ(VxMath::signOf(-0.5), -1);
    EXPECT_TRUE(VxMath::sameSign(0, 5));
    EXPECT_FALSE(VxMath::sameSign(0, -5));
    // The fraction is cut off first, so 3.9 is tested as 3 and -2.5 as -2.
    EXPECT_TRUE(VxMath::isOdd(3.9));
    EXPECT_TRUE(VxMath::isEven(-2.5));
    EXPECT_TRUE(VxMath::isOdd(-3.9));
    EXPECT_TRUE(VxMath::isEven(std::nan("")));  // NaN truncates to 0
    EXPECT_EQ(VxMath::numericComparison(1, 2), -1);
    EXPECT_EQ(VxMath::numericComparison(2, 1), 1);
    EXPECT_EQ(VxMath::numericComparison(2, 2), 0);
    // Compared with a tolerance, since 0.1 + 0.2 is not exactly 0.3 in binary.
    EXPECT_TRUE(VxMath::equal(0.1 + 0.2, 0.3));
    EXPECT_FALSE(VxMath::equal(1, 1.001));
    EXPECT_EQ(VxMath::absInt(-7), 7);
    EXPECT_EQ(VxMath::absInt(-2147483647 - 1), -2147483647 - 1);  // wraps, as 32-bit arithmetic does
    EXPECT_EQ(VxMath::getDecimals(1.25), 2);
    EXPECT_EQ(VxMath::getDecimals(3), 0);
    EXPECT_EQ(VxMath::lerp(10, 20, 0.25), 12.5);
    EXPECT_EQ(VxMath::remapToRange(5, 0, 10, 100, 200), 150);
    EXPECT_DOUBLE_EQ(VxMath::sinh(1), std::sinh(1.0));
}

TEST(VxMath, FastSineAndCosine) {
    const Float pi = std::numbers::pi;
    EXPECT_EQ(VxMath::fastSin(0), 0);
    EXPECT_NEAR(VxMath::fastSin(pi / 2), 1, 1e-9);
    EXPECT_NEAR(VxMath::fastCos(0), 1, 1e-9);
    EXPECT_NEAR(VxMath::fastSin(pi), 0, 1e-9);
    // The cubic, not the library: it is off by up to about a thousandth between the exact points.
    EXPECT_NE(VxMath::fastSin(pi / 4), std::sin(pi / 4));
    // Covers more than six turns in each direction, so bringing the angle into range is tested
    // along with the curve. A fatal assertion stops at the first bad value instead of reporting
    // thousands.
    for (Float n = -40; n <= 40; n += 0.01) {
        ASSERT_NEAR(VxMath::fastSin(n), std::sin(n), 0.0012) << n;
        ASSERT_NEAR(VxMath::fastCos(n), std::cos(n), 0.0012) << n;
    }
    // The same nesting and constants as the engine's formula at one point.
    Float x = 1.0 * 0.3183098862;
    // Exact equality is intended: regrouping the terms can change the last bits of the result.
    EXPECT_EQ(VxMath::fastSin(1.0), x * (3.1 + x * (0.5 + x * (3.6 * x - 7.2))));
}

TEST(VxMath, PointsInRectangles) {
    // The far edges count as inside, for all three rectangle forms.
    EXPECT_TRUE(VxMath::pointInCoordinates(10, 10, 0, 0, 10, 10));
    EXPECT_FALSE(VxMath::pointInCoordinates(10.001, 10, 0, 0, 10, 10));
    struct Rect {
        Float x, y, width, height;
    } rect{0, 0, 10, 10};
    EXPECT_TRUE(VxMath::pointInVxRect(0, 10, rect));
    EXPECT_FALSE(VxMath::pointInVxRect(-0.1, 5, &rect));
    EXPECT_TRUE(VxMath::pointInRectangle(10, 10, platform::Rectangle(0, 0, 10, 10)));
    EXPECT_FALSE(VxMath::pointInRectangle(5, 11, platform::Rectangle(0, 0, 10, 10)));
}

TEST(VxMath, Distances) {
    FakeSprite a{0, 0, {3, 0}};  // centre (3, 0)
    FakeSprite b{3, 4, {0, 5}};  // centre (3, 9)
    EXPECT_EQ(VxMath::distanceBetween(a, b), 9);
    AccessorSprite c{10, 0, {0, 0}};
    AccessorSprite* cp = &c;
    // The centre is (10, 0), so the offsets 3 and 4 give 5.
    EXPECT_EQ(VxMath::distanceToTouch(cp, FakeTouch{13, 4}), 5);
    FakeSprite d{0, 0, {0, 0}};
    FakeSprite e{1.9, 0, {0, 0}};
    EXPECT_EQ(VxMath::distanceBetween(d, e), 1);  // truncated

    // Both centres have x = 3, so the distance is exactly 9. The limit itself is outside unless
    // the last argument includes it.
    EXPECT_FALSE(VxMath::isDistanceWithin(a, b, 9));
    EXPECT_TRUE(VxMath::isDistanceWithin(a, b, 9, true));
    EXPECT_TRUE(VxMath::isDistanceToTouchWithin(cp, FakeTouch{13, 4}, 5.01));

    WeakPoint target{3, 4};
    EXPECT_EQ(VxMath::distanceToPoint(d, &target), 5);
    EXPECT_TRUE(VxMath::isDistanceToPointWithin(d, &target, 5, true));
    EXPECT_EQ(target.puts, 2);  // each call releases the weak point
}
