/*
 * Covers direction flags, axis flags and ranges: how they combine, convert to angles or text, and
 * treat values outside the named ones. A direction takes one hex digit of the set, with left
 * 0x0001, right 0x0010, up 0x0100 and down 0x1000, so sets are combined and tested with bit
 * operations.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "vexel/util/VxAxes.h"
#include "vexel/util/VxDirection.h"
#include "vexel/util/VxDirectionFlags.h"
#include "vexel/util/VxRange.h"

using namespace vexel;
using F = VxDirectionFlags;

TEST(VxDirection, Text) {
    EXPECT_EQ(VxDirection::LEFT.toString(), "L");
    EXPECT_EQ(VxDirection::DOWN.toString(), "D");
    // Left and right together are no single direction, so there is no text.
    EXPECT_EQ(VxDirection(0x0011).toString(), std::nullopt);
    EXPECT_EQ(F(VxDirection::UP), F::CEILING);  // a direction is a one-direction set
}

TEST(VxDirectionFlags, SetOperations) {
    // The arguments run left, right, up, down, so the first and third give 0x0001 + 0x0100.
    EXPECT_EQ(F::fromBools(true, false, true, false), F(0x0101));
    EXPECT_EQ(F::fromBools(true, true, true, true), F::ANY);
    EXPECT_TRUE(F::WALL.has(F::LEFT));
    // Here every asked-for direction must be present, and a wall lacks up and down; one shared
    // direction is enough for the next check.
    EXPECT_FALSE(F::WALL.has(F::ANY));
    EXPECT_TRUE(F::WALL.hasAny(F::ANY));
    // Nothing is missing from an empty request, so this holds, yet two empty sets share no
    // direction.
    EXPECT_TRUE(F::NONE.has(F::NONE));
    EXPECT_FALSE(F::NONE.hasAny(F::NONE));
    EXPECT_EQ(F::ANY.without(F::UP), F(0x1011));
    EXPECT_EQ(F::NONE.with(F::DOWN), F::FLOOR);
    F touching = F::NONE;
    touching |= F::LEFT;
    touching |= F::FLOOR;
    EXPECT_EQ(touching, F(0x1001));
}

// Angles follow screen coordinates, where y grows downwards, so up is -90. Opposite directions
// cancel to 0, as does the empty set. The unknown bit 0x2000 gives empty text, not "NONE".
TEST(VxDirectionFlags, AnglesAndText) {
    struct Case {
        F set;
        Float degrees;
        const char* text;
    } cases[] = {
        {F::LEFT, 180, "L"},       {F::RIGHT, 0, "R"},           {F::UP, -90, "U"},
        {F::DOWN, 90, "D"},        {F(0x0101), -135, "L | U"},   {F(0x0110), -45, "R | U"},
        {F(0x1001), 135, "L | D"}, {F(0x1010), 45, "R | D"},     {F::WALL, 0, "L | R"},
        {F::NONE, 0, "NONE"},      {F::ANY, 0, "L | R | U | D"}, {F(0x2000), 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.set.get_degrees(), c.degrees) << c.text;
        EXPECT_DOUBLE_EQ(c.set.get_radians(), std::numbers::pi / 180 * c.degrees) << c.text;
        EXPECT_EQ(c.set.toString(), c.text);
    }
}

TEST(VxAxes, FlagsTextAndParsing) {
    EXPECT_TRUE(VxAxes::XY.get_x() && VxAxes::XY.get_y());
    EXPECT_TRUE(VxAxes::X.get_x() && !VxAxes::X.get_y());
    // A value that matches no named constant counts as neither axis and has no text, instead of
    // passing for none.
    VxAxes odd(0x03);
    EXPECT_FALSE(odd.get_x() || odd.get_y());
    EXPECT_EQ(odd.toString(), std::nullopt);
    EXPECT_EQ(VxAxes::NONE.toString(), "none");
    EXPECT_EQ(VxAxes::fromBools(true, true), VxAxes::XY);
    EXPECT_EQ(VxAxes::fromBools(false, true), VxAxes::Y);

    struct Case {
        std::optional<String> text;
        VxAxes axes;
    } cases[] = {{std::nullopt, VxAxes::NONE},
                 {"", VxAxes::NONE},
                 {"None", VxAxes::NONE},
                 {"X", VxAxes::X},
                 {"y", VxAxes::Y},
                 {"both", VxAxes::XY},
                 {"YX", VxAxes::XY},
                 {"xy", VxAxes::XY}};
    // Parsing ignores case and the order of the two letters; null and empty text both mean no
    // axes.
    for (const Case& c : cases) EXPECT_EQ(VxAxes::fromString(c.text), c.axes) << c.text.value_or("null");
    for (const char* bad : {"Z", "x y", "xyz"}) {
        try {
            VxAxes::fromString(String(bad));
            // Reached only when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_EQ(String(e.what()), String("Invalid axes value: ") + bad);
        }
    }
}

TEST(VxRange, EndDefaultsToStartAndSetKeepsActive) {
    VxRange<Int> r(5);
    EXPECT_EQ(r.end, 5);
    EXPECT_TRUE(r.active);
    r.active = false;
    // Returns the range itself for chaining and leaves the inactive state from the line above
    // alone.
    EXPECT_EQ(&r.set(1, 2), &r);
    EXPECT_FALSE(r.active);
    EXPECT_TRUE(r.equals(VxRange<Int>(1, 2)));
    EXPECT_FALSE(r.equals(VxRange<Int>(1)));
    EXPECT_EQ(r.toString(), "(start: 1 | end: 2)");
    // Text shows at most three decimals here, and the end copies the start.
    EXPECT_EQ(VxRange<Float>(0.12345).toString(), "(start: 0.123 | end: 0.123)");
}
