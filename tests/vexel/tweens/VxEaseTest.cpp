/*
 * Checks the easing curves by value, by name and through dynamic calls. A table pins single points
 * of the curves, and further tests walk the registry of functions or compare both sides of the
 * middle. The last test replaces a constant by name; constants are shared by the whole process, so
 * it has to put the old value back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "platform/core/Dynamic.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {

// One point on a curve, found by its registered name. For example expoIn at 0 is 2^-10 =
// 0.0009765625, and bounceOut at 0.2 is 7.5625 · 0.2² = 0.3025.
struct EaseCase {
    const char* name;
    Float t;
    Float expected;
};

// Values where these curves differ from the commonly published ones, or where a slip in a
// constant or a branch test would show.
const EaseCase kCases[] = {
    {"expoIn", 0, 0.0009765625},
    {"expoOut", 1, 0.9990234375},
    {"expoInOut", 0, 0.00048828125},
    {"expoInOut", 1, 0.99951171875},
    {"elasticIn", 0, -0.0009765625},
    {"elasticOut", 1, 1.0009765625},
    {"quadOut", 0.5, 0.75},
    {"cubeOut", 0.5, 0.875},
    {"smoothStepIn", 0.5, 0.3125},
    {"smoothStepOut", 0.5, 0.6875},
    {"smootherStepIn", 0.5, 0.20703125},
    {"bounceIn", 0.5, 0.234375},
    {"bounceOut", 0.5, 0.765625},
    {"backIn", 0.5, -0.0876975},
    {"backOut", 0.5, 1.0876975},
    {"quadIn", 2, 4},
    {"quadInOut", 0.25, 0.125},
    {"quadInOut", 0.75, 0.875},
    {"cubeInOut", 0.25, 0.0625},
    {"quartOut", 0.5, 0.9375},
    {"quartInOut", 0.75, 0.96875},
    {"quintOut", 0.5, 0.96875},
    {"quintInOut", 0.25, 0.015625},
    {"sineIn", 1, 1},
    {"sineOut", 1, 1},
    {"circOut", 0, 0},
    {"circInOut", 0.25, 0.0669872981077807},
    {"bounceOut", 0.2, 0.3025},       // first arc
    {"bounceOut", 0.5, 0.765625},     // second arc
    {"bounceOut", 0.8, 0.94},         // third arc
    {"bounceOut", 0.95, 0.98453125},  // last arc
    {"backInOut", 0.25, -0.04384875},
    {"elasticInOut", 0.25, -0.0625},
};

TEST(VxEase, ValuesOfTheCurves) {
    for (const auto& c : kCases) {
        VxEaseFunction f = VxEase::byName(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        // The tolerance is far below 2^-10, so a curve corrected to end exactly on 0 or 1 would
        // fail here.
        EXPECT_NEAR(f(c.t), c.expected, 1e-7) << c.name << "(" << c.t << ")";
    }
}

TEST(VxEase, EveryInOutCurveIsHalfWayAtHalfAndEveryCurveEndsOnItsEnds) {
    // The exponential and elastic curves do not reach 0 and 1 exactly (see the table above).
    const std::set<std::string> inexactEnds = {"expoIn", "expoOut", "expoInOut", "elasticIn", "elasticOut"};
    // Walking the registry brings a newly registered curve under these checks without a change
    // here.
    for (const auto& [name, f] : VxEase::functions()) {
        const std::string n(name);
        if (n.ends_with("InOut")) {
            EXPECT_NEAR(f(0.5), 0.5, 1e-9) << n;
        }
        // Skipped after the half-way check, so expoInOut is still tested at 0.5. elasticInOut is
        // not in the set and must meet both ends.
        if (inexactEnds.count(n)) continue;
        EXPECT_NEAR(f(0), 0, 1e-9) << n;
        EXPECT_NEAR(f(1), 1, 1e-9) << n;
    }
}

TEST(VxEase, BranchesSwitchAtHalfWithTheirOwnTest) {
    // At exactly 0.5 the "<=" curves take their first branch and the "<" curves their
    // second; both give 0.5, so compare one ulp either side for continuity instead.
    for (const char* n : {"quadInOut", "cubeInOut", "quartInOut", "circInOut", "quintInOut", "backInOut",
                          "bounceInOut", "expoInOut", "elasticInOut", "smoothStepInOut", "sineInOut"}) {
        VxEaseFunction f = VxEase::byName(n);
        EXPECT_NEAR(f(std::nextafter(0.5, 0.0)), f(std::nextafter(0.5, 1.0)), 1e-6) << n;
    }
}

TEST(VxEase, ArgumentsOutsideTheRangeAreNotClamped) {
    // The root of 1 - 2² is not a number. The back curves below leave the range from 0 to 1 even
    // for arguments inside it.
    EXPECT_TRUE(std::isnan(VxEase::circIn(2)));
    EXPECT_LT(VxEase::backIn(0.2), 0);
    EXPECT_GT(VxEase::backOut(0.8), 1);
    EXPECT_DOUBLE_EQ(VxEase::linear(-3), -3);
}

TEST(VxEase, NamesCoverAllThirtySevenFunctions) {
    EXPECT_EQ(VxEase::functions().size(), 37u);
    // The lookup returns the address of the static function itself and is case-sensitive; an
    // unknown name gives null.
    EXPECT_EQ(VxEase::byName("quadOut"), &VxEase::quadOut);
    EXPECT_EQ(VxEase::byName("elasticInOut"), &VxEase::elasticInOut);
    EXPECT_EQ(VxEase::byName("quadout"), nullptr);
}

TEST(VxEase, CallingByValueTakesNullAsZeroAndRefusesOtherTypes) {
    // expoIn is used because its value at 0 is not 0, so a null that simply returned 0 would be
    // noticed.
    EXPECT_DOUBLE_EQ(VxEase::call(&VxEase::expoIn, Dynamic()), VxEase::expoIn(0));
    EXPECT_DOUBLE_EQ(VxEase::call(&VxEase::quadOut, Dynamic(0.5)), 0.75);
    EXPECT_DOUBLE_EQ(VxEase::call(&VxEase::quadIn, Dynamic(3)), 9);
    // A string is refused even when its text is a number.
    EXPECT_THROW(VxEase::call(&VxEase::quadIn, Dynamic("0.5")), Error);
}

TEST(VxEase, ConstantsAreReadOnEveryCallAndCanBeReplacedByName) {
    const auto& statics = VxEase::classStatics();
    EXPECT_DOUBLE_EQ(platform::dynamicToFloat(statics.get(nullptr, "B1")), 1 / 2.75);
    const Float before = VxEase::elasticOut(0.3);
    statics.set(nullptr, "ELASTIC_PERIOD", Dynamic(0.8));
    EXPECT_DOUBLE_EQ(VxEase::ELASTIC_PERIOD, 0.8);
    EXPECT_NE(VxEase::elasticOut(0.3), before);
    // Puts back the value that elasticOut and the other elastic curves are tested with; the next
    // line confirms that the result is the earlier one.
    statics.set(nullptr, "ELASTIC_PERIOD", Dynamic(0.4));
    EXPECT_DOUBLE_EQ(VxEase::elasticOut(0.3), before);
    EXPECT_THROW(statics.set(nullptr, "PI2", Dynamic("half")), Error);
    // Names that are not registered throw on reading.
    EXPECT_THROW(statics.get(nullptr, "PI"), Error);
}

}  // namespace
