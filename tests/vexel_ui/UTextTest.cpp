/*
 * Checks U's helpers for letter case, padding, number tests, points, colours, integer lists and
 * key names, mainly through tables of input and result, and then its helpers for clearing and
 * copying arrays and reading members by name. Unreadable numbers often give NaN or 0 instead of an
 * error, while bad hexadecimal digits raise one. Tests that make sprites call VxG::initStatics
 * first, and drop their references before VxG::destroyStatics.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UITestSupport.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/U.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel::test {
namespace {

// FU raises the first letter and leaves the rest alone, FUL also lowers the rest, and FU_ raises
// the first letter of each word while keeping doubled and trailing spaces.
TEST(UTextTest, Capitalisation) {
    EXPECT_EQ(U::FU(""), "");
    EXPECT_EQ(U::FU("hELLO"), "HELLO");
    EXPECT_EQ(U::FUL("hELLO"), "Hello");
    EXPECT_EQ(U::FU_("hello big world"), "Hello Big World");
    EXPECT_EQ(U::FU_("two  spaces "), "Two  Spaces ");
    // Mode names are matched by case: "u" raises the whole text, while "U" is unknown and returns
    // it unchanged, as an empty mode does.
    const std::pair<const char*, const char*> modes[] = {{"fu", "AbC dE"}, {"fu_", "AbC DE"}, {"l", "abc de"},
                                                         {"u", "ABC DE"},  {"U", "abC dE"},   {"", "abC dE"}};
    for (const auto& [mode, expected] : modes) EXPECT_EQ(U::strCase("abC dE", mode), expected) << mode;
    EXPECT_EQ(U::endline(), "\r\n");
}

// The second argument is the wanted digit count, and one pad text is added per missing digit. For
// 42 with width 5 that is three times "ab", so a longer pad overshoots the width. A negative
// number counts as having no digits: -5 with width 3 gets all three zeros in front of its sign.
TEST(UTextTest, PadDigitsCountsDigitsAsThePaddingRuleDoes) {
    const std::tuple<Int, Int, const char*, const char*> cases[] = {
        {7, 3, "0", "007"},        {1234, 3, "0", "1234"}, {0, 3, "0", "000"}, {-5, 3, "0", "000-5"},
        {42, 5, "ab", "ababab42"}, {10, 2, "0", "10"},     {9, 0, "0", "9"},
    };
    for (const auto& [n, d, pad, expected] : cases) EXPECT_EQ(U::padDigits(n, d, pad), expected) << n;
}

TEST(UTextTest, NumberTestsMatchTheWholeText) {
    // The pattern is an optional minus, digits and at most one point, with no part required, so
    // "-" and "." pass while empty text fails. Plus signs and spaces are not accepted.
    const std::pair<std::optional<String>, Bool> num[] = {
        {"12", true},     {"-3.5", true}, {".5", true}, {"7.", true},          {"-", true},    {".", true},
        {"1.2.3", false}, {"+5", false},  {"", false},  {std::nullopt, false}, {"12a", false}, {" 1", false},
    };
    for (const auto& [t, expected] : num) EXPECT_EQ(U::isStrNum(t), expected) << t.value_or("null");
    // The integer test takes digits only, without a sign. The float test is stricter than isStrNum
    // and wants digits on both sides of the point.
    EXPECT_TRUE(U::isStrInt("123"));
    EXPECT_FALSE(U::isStrInt("-1"));
    EXPECT_FALSE(U::isStrInt(""));
    EXPECT_TRUE(U::isStrFloat("1.5"));
    EXPECT_FALSE(U::isStrFloat("1."));
    EXPECT_FALSE(U::isStrFloat(".5"));
    EXPECT_FALSE(U::isStrFloat("1.5.5"));

    // The text must be an unsigned number followed by exactly one "%" at its end; anything else
    // gives NaN.
    const std::pair<const char*, Float> perc[] = {{"50%", 0.5},    {"12.5%", 0.125}, {"50", NAN},
                                                  {"5%0", NAN},    {"-5%", NAN},     {"%", NAN},
                                                  {"1.2.3%", NAN}, {"100%%", NAN},   {"0%", 0}};
    for (const auto& [t, expected] : perc) {
        Float v = U::perc_to_float(t);
        // NaN is unequal to itself, so an expected NaN has to be tested with isnan and not by
        // comparison.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(v)) << t;
        else
            EXPECT_DOUBLE_EQ(v, expected) << t;
    }
}

TEST(UTextTest, PointifyReadsTwoNumbers) {
    for (const char* text : {"(10, 20)", "10x20", "10,20", "x:10,y:20"}) {
        Ref<VxPoint> p = U::pointify(String(text));
        ASSERT_TRUE(p) << text;
        // The letter y occurs only in the labelled text, so it picks out the row that expects NaN.
        if (String(text).find('y') != String::npos) {
            // "x10" and "y20" are not numbers.
            EXPECT_TRUE(std::isnan(p->x));
            EXPECT_TRUE(std::isnan(p->y));
        } else {
            EXPECT_EQ(p->x, 10) << text;
            EXPECT_EQ(p->y, 20) << text;
        }
    }
    // Two parts are enough for a point even when neither is a number, so callers must test the
    // coordinates as well as the reference.
    Ref<VxPoint> p = U::pointify(String("x=5, y=3"));
    ASSERT_TRUE(p);
    EXPECT_TRUE(std::isnan(p->x));
    EXPECT_FALSE(p->isWeak());
    // Any other count of parts, here three and one, gives null.
    EXPECT_FALSE(U::pointify(String("1,2,3")));
    EXPECT_FALSE(U::pointify(String("12")));
    EXPECT_FALSE(U::pointify(std::nullopt));
}

TEST(UTextTest, HexadecimalDigitsAndColours) {
    // Besides single digits, the two-character text "10" is accepted as ten; "11" is refused
    // below.
    EXPECT_EQ(U::hexChar2dec("10"), 10);
    EXPECT_EQ(U::hexChar2dec("7"), 7);
    EXPECT_EQ(U::hexChar2dec("a"), 10);
    EXPECT_EQ(U::hexChar2dec("F"), 15);
    EXPECT_EQ(errorOf([] { U::hexChar2dec("G"); }), "U.hexChar2dec() illegal char(G)");
    EXPECT_EQ(errorOf([] { U::hexChar2dec("11"); }), "U.hexChar2dec() illegal char(11)");
    EXPECT_EQ(U::hex2dec("ff"), 255);
    EXPECT_EQ(U::hex2dec("1A0"), 416);
    EXPECT_EQ(U::hex2dec(""), 0);
    // Eight F digits fill all 32 bits, which a signed Int shows as -1.
    EXPECT_EQ(U::hex2dec("FFFFFFFF"), -1);
    // hex2dec does not strip a prefix: the leading 0 is read as a digit and the x raises the
    // error.
    EXPECT_EQ(errorOf([] { U::hex2dec("0x10"); }), "U.hexChar2dec() illegal char(x)");
    // The top byte, 0x80, is dropped; only red, green and blue are returned.
    EXPECT_EQ(U::hex2rgb(0x80123456), (std::vector<Int>{0x12, 0x34, 0x56}));
    EXPECT_EQ(U::rgb2hex(0x12, 0x34, 0x56), 0x123456);
    EXPECT_EQ(U::rgb2hex(0x1FF, 0, 0), 0x1FF0000);  // no masking
    // Each channel is mixed separately and cut to a whole number: halfway between 255 and 0 is
    // 127.5, which becomes 0x7F. Factors outside 0 to 1 are clamped, and the last interpolate case
    // shows alpha being left out of the result.
    EXPECT_EQ(U::interpolate(0xFF0000, 0x0000FF, 0.5), 0x7F007F);
    EXPECT_EQ(U::interpolate(0xFF0000, 0x0000FF, 2), 0x0000FF);
    EXPECT_EQ(U::interpolate(0xFF0000, 0x0000FF, -1), 0xFF0000);
    EXPECT_EQ(U::interpolate(static_cast<Int>(0xFFFF0000u), static_cast<Int>(0x800000FFu), 0), 0xFF0000);
    // Six digits get a full alpha byte, eight keep their own, and colour names are tried too. With
    // the third argument true, unreadable text gives the fourth argument instead of an error.
    EXPECT_EQ(U::parseHex("#FF0000"), static_cast<Int>(0xFFFF0000u));
    EXPECT_EQ(U::parseHex("0x80112233"), static_cast<Int>(0x80112233u));
    EXPECT_EQ(U::parseHex("red"), static_cast<Int>(0xFFFF0000u));
    EXPECT_EQ(U::parseHex("nothing", false, true, 42), 42);
    EXPECT_EQ(errorOf([] { U::parseHex("nothing"); }), "U.parseHex() unable to parse hex String nothing");
}

// Ranges include both ends, and one that runs backwards adds nothing. Text that is no number reads
// as 0, so "x-2" gives 0, 1, 2, while an item with two hyphens is dropped whole. The string
// version writes "null" for such text instead.
TEST(UTextTest, IntegerListsWithRanges) {
    EXPECT_EQ(U::intStr_to_arr("1,3-5,8"), (std::vector<Int>{1, 3, 4, 5, 8}));
    EXPECT_EQ(U::intStr_to_arr("5-3"), std::vector<Int>{});
    EXPECT_EQ(U::intStr_to_arr("2-2"), std::vector<Int>{2});
    EXPECT_EQ(U::intStr_to_arr("a"), std::vector<Int>{0});
    EXPECT_EQ(U::intStr_to_arr("1-2-3,4"), std::vector<Int>{4});
    EXPECT_EQ(U::intStr_to_arr("x-2"), (std::vector<Int>{0, 1, 2}));
    EXPECT_EQ(U::intStr_to_arrStr("1,a,2-3"), (std::vector<String>{"1", "null", "2", "3"}));
    // A range that would fill memory is left out with a trace line; the rest is kept.
    TraceCapture trace;
    // The last range ends at the largest Int, so counting must stop there without stepping past
    // it. It is short and kept, hence one trace line and not two.
    EXPECT_EQ(U::intStr_to_arr("7,0-2000000000,2147483646-2147483647"),
              (std::vector<Int>{7, 2147483646, 2147483647}));
    EXPECT_EQ(trace.lines.size(), 1u);
}

// The two directions are not exact inverses: "ESC" and "escape" both shorten to "EC", which
// expands to "ESCAPE". Names without a short form are just upper-cased.
TEST(UTextTest, KeyTextsBothWays) {
    const std::pair<const char*, const char*> toKey[] = {
        {"bk", "BACKSPACE"}, {"q", "Q"},      {"", " "},           {"10", "TEN"}, {"n*", "N*"},
        {"*", "NUMMULT"},    {"\"", "QUOTE"}, {"\\", "BACKSLASH"}, {"up", "UP"},  {"ec", "ESCAPE"},
    };
    for (const auto& [s, k] : toKey) EXPECT_EQ(U::getVxKeyTextFromShortText(s), k) << s;
    const std::pair<const char*, const char*> toShort[] = {
        {"backspace", "BK"}, {"NUMMULT", "N*"}, {"ESC", "EC"}, {"escape", "EC"}, {"NULL", " "},
        {"ZERO", "0"},       {"numdec", "N."},  {"F1", "F1"},  {"x", "X"},
    };
    for (const auto& [k, s] : toShort) EXPECT_EQ(U::getShortTextFromVxKeyText(k), s) << k;
}

TEST(UTextTest, ClearArrayDestroysNestedElementsAndEmptiesEveryList) {
    VxG::initStatics();
    auto a = makeRef<VxSprite>(0, 0), b = makeRef<VxSprite>(0, 0);
    a->makeGraphic(4, 4);
    b->makeGraphic(4, 4);
    // The null entry and the empty inner list must be passed over. The test keeps its own
    // references a and b, so the sprites can still be inspected after the lists let go of them.
    std::vector<std::vector<Ref<VxSprite>>> outer = {{a, nullptr, b}, {}};
    U::clearArray(&outer);
    EXPECT_TRUE(outer.empty());
    EXPECT_FALSE(a->get_graphic());
    EXPECT_FALSE(b->get_graphic());
    EXPECT_FALSE(a->scale) << "a destroyed sprite returns its points";

    auto c = makeRef<VxSprite>(0, 0);
    c->makeGraphic(4, 4);
    std::vector<Ref<VxSprite>> soft = {c, nullptr};
    U::clearArraySoft(soft);
    EXPECT_TRUE(soft.empty());
    EXPECT_TRUE(c->get_graphic()) << "not destroyed";
    // The cast gives the null pointer a type from which the element type can be deduced; the call
    // must then do nothing.
    U::clearArray(static_cast<std::vector<Ref<VxSprite>>*>(nullptr));
    // The last references go while the statics still exist, so no sprite is released after
    // destroyStatics.
    a = b = c = nullptr;
    VxG::destroyStatics();
}

// The list is new but its elements are shared: changing the copied Int leaves the source at 1,
// while the copied Ref still points to the same point. Null stays null.
TEST(UTextTest, ShallowCopiesAreNewListsOfTheSameElements) {
    EXPECT_EQ(U::copy_shallow_arr_i(std::nullopt), std::nullopt);
    std::optional<std::vector<Int>> ints = std::vector<Int>{1, 2};
    auto copy = U::copy_shallow_arr_i(ints);
    (*copy)[0] = 9;
    EXPECT_EQ((*ints)[0], 1);
    EXPECT_EQ(U::copy_shallow_arr_str(std::vector<String>{"a"}), std::vector<String>{"a"});
    auto nested = U::copy_arr_arr_i(std::vector<std::vector<Int>>{{1}, {2, 3}});
    EXPECT_EQ(nested, (std::vector<std::vector<Int>>{{1}, {2, 3}}));
    auto p = makeRef<VxPoint>();
    auto refs = U::copy_shallow_arr(std::optional<std::vector<Ref<VxPoint>>>(std::vector<Ref<VxPoint>>{p}));
    EXPECT_EQ((*refs)[0], p);
}

TEST(UTextTest, FieldReadsMembersByName) {
    auto p = makeRef<VxPoint>(3, 4);
    EXPECT_EQ(U::field(p, "x").as<Float>(), 3.0);
    EXPECT_EQ(U::field(p, "nothing", VxValue(7)).as<Float>(), 7);
    EXPECT_TRUE(U::field(p, "nothing").isNull());
    // A null object gives null even though a default was passed; the default serves only an object
    // whose member is unknown or null.
    EXPECT_TRUE(U::field(static_cast<VxPoint*>(nullptr), "x", VxValue(7)).isNull());

    VxG::initStatics();
    auto s = makeRef<VxSprite>(5, 6);
    EXPECT_EQ(U::field(s, "x").as<Float>(), 5.0);
    EXPECT_TRUE(U::field(s, "scale").isObject());
    // A member holding null gives the default.
    EXPECT_EQ(U::field(s, "graphic", VxValue(String("none"))).as<String>(), "none");
    s = nullptr;
    VxG::destroyStatics();
}

}  // namespace
}  // namespace vexel::test
