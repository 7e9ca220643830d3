/*
 * Fixes the number rules of the num functions: how floats print, how text is read as Int or
 * double, and how out-of-range values and 32-bit overflow come out. Most tests walk a table of
 * inputs and expected results and print the input when a row fails. The parsers read the longest
 * numeric prefix and ignore what follows it; without such a prefix parseInt gives no value and
 * parseFloat gives NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Num.h"

using namespace platform;

// Fifteen significant digits are printed, which hides binary noise: 0.1 + 0.2 is stored as
// 0.30000000000000004 and prints as "0.3". Negative zero loses its sign.
TEST(Num, FloatToText) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-3.0, "-3"},
        {0.5, "0.5"},
        {1.25, "1.25"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {2.5e-7, "2.5e-07"},
        {1e21, "1e+21"},
        {-1.5, "-1.5"},
        {100.0, "100"},
        {std::nan(""), "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(num::toString(c.v), c.text) << c.text;
    EXPECT_EQ(num::toString(Int(-42)), "-42");
    EXPECT_EQ(num::toString(true), "true");
    EXPECT_EQ(num::toString(false), "false");
}

// Hex digits fill the 32 bits as they are, so 0xFFFFFFFF is -1. A "0x" with no hex digit after it
// still has the prefix "0", so "0xg" gives 0 and not an empty result.
TEST(Num, TextToInt) {
    struct Case {
        const char* text;
        std::optional<Int> value;
    } cases[] = {
        {"42", 42},
        {"  \t\n42", 42},
        {"-17", -17},
        {"+8", 8},
        {"12abc", 12},
        {"3.9", 3},
        {"0x1F", 31},
        {"0XfF", 255},
        {"-0x10", -16},
        {"0xFFFFFFFF", -1},
        {"0xg", 0},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"  ", std::nullopt},
        {"x12", std::nullopt},
        {"4294967297", 1},  // wraps to 32 bits
    };
    for (const Case& c : cases) EXPECT_EQ(num::parseInt(c.text), c.value) << '"' << c.text << '"';
}

// An exponent counts only when digits follow it, so "1e+" is read as 1. Hex is not understood
// here: "0x10" stops at the x and gives 0, unlike in parseInt.
TEST(Num, TextToFloat) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5},
        {"  -2.25xyz", -2.25},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1e", 1},
        {"1e+", 1},
        {"2E-2", 0.02},
        {"12abc", 12},
        {"0x10", 0},
        {"1e999", INFINITY},
        {"-1e999", -INFINITY},
        {"1e-999", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(num::parseFloat(c.text), c.value) << '"' << c.text << '"';
    for (const char* bad : {"", "abc", ".", "-", "e5", "  ", "nan", "inf"})
        EXPECT_TRUE(std::isnan(num::parseFloat(bad))) << '"' << bad << '"';
}

// Beyond the range of a double, the decimal exponent of the number decides, not its form.
TEST(Num, NumbersBeyondTheRangeSaturate) {
    // With 400 zeros after the point, the 1 stands at 1e-401, so an exponent of 500 brings it back
    // to 1e99. A parser that gave up on the long mantissa would return 0.
    const std::string zeros(400, '0');
    struct Case {
        std::string text;
        double value;
    } cases[] = {
        {"0." + zeros + "1", 0.0},        {"-0." + zeros + "1", -0.0},
        {"." + zeros + "1", 0.0},         {"0." + zeros + "1e5", 0.0},
        {"0." + zeros + "1e500", 1e99},   {"1" + zeros, INFINITY},
        {"-1" + zeros + ".5", -INFINITY}, {"1" + zeros + "e-800", 0.0},
        {"1e-99999999999999999999", 0.0}, {"1e+99999999999999999999", INFINITY},
    };
    for (const Case& c : cases) {
        double v = num::parseFloat(c.text);
        EXPECT_EQ(v, c.value) << c.text.substr(0, 12) << "… (" << c.text.size() << " characters)";
        // Since -0.0 == 0.0, the comparison above cannot see a lost sign; signbit can.
        EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text.substr(0, 12);
    }
    // toString writes infinities as words, which are no numeric prefix.
    EXPECT_TRUE(std::isnan(num::parseFloat(num::toString(INFINITY))));
    EXPECT_TRUE(std::isnan(num::parseFloat(num::toString(-INFINITY))));
}

// Fractions are cut toward zero, then the low 32 bits are kept: -2147483649 becomes 2147483647.
// NaN, the infinities and values far beyond 64 bits give 0.
TEST(Num, FloatToIntIsDefinedEverywhere) {
    struct Case {
        double v;
        Int i;
    } cases[] = {
        {3.9, 3},
        {-3.9, -3},
        {0.0, 0},
        {2147483647.0, 2147483647},
        {2147483648.0, -2147483647 - 1},  // low 32 bits of the 64-bit truncation
        {4294967296.0 + 5.0, 5},
        {-2147483649.0, 2147483647},
        {std::nan(""), 0},
        {INFINITY, 0},
        {-INFINITY, 0},
        {1e300, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(num::toInt(c.v), c.i) << c.v;
    EXPECT_EQ(num::round(2.5), 3);
    // Halves round up toward positive infinity, not away from zero, so -2.5 gives -2 while 2.5
    // gives 3.
    EXPECT_EQ(num::round(-2.5), -2);
    EXPECT_EQ(num::round(-2.6), -3);
    EXPECT_EQ(num::roundInt(0.49999), 0);
    EXPECT_EQ(num::floorInt(-0.5), -1);
}

// Overflow wraps instead of being undefined as in plain C++: 65536 * 65536 is 2^32, whose low 32
// bits are 0. Division and remainder by zero give 0, and a remainder takes the sign of the
// dividend.
TEST(Num, WrappingIntArithmetic) {
    const Int maxI = std::numeric_limits<Int>::max();
    const Int minI = std::numeric_limits<Int>::min();
    EXPECT_EQ(num::add(maxI, 1), minI);
    EXPECT_EQ(num::sub(minI, 1), maxI);
    EXPECT_EQ(num::mul(65536, 65536), 0);
    EXPECT_EQ(num::neg(minI), minI);
    EXPECT_EQ(num::div(minI, -1), minI);
    EXPECT_EQ(num::div(7, 0), 0);
    EXPECT_EQ(num::mod(-7, 3), -1);
    EXPECT_EQ(num::mod(7, 0), 0);
}
