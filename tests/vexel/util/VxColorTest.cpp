/*
 * Pins exact packed results for parsing, channel packing, colour-space conversion, blending and
 * harmonies of a 32-bit ARGB colour, so a change in rounding, clamping or hue formula fails a
 * comparison. Many tests feed a table of inputs through a factory; others change one colour
 * through its setters and compare the whole value, which also shows that the remaining channels
 * survived. Expected harmony colours are built with the HSB factory, so those tests depend on that
 * conversion being right. The last test puts one colour transform through successive changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vexel/util/VxColor.h"
#include "vexel/util/VxColorTransformUtil.h"

using namespace vexel;

// Six digits get alpha FF and eight carry their own; other counts, such as five or seven, give no
// colour. Names ignore case. Outer whitespace is dropped, so "red\n" parses, but a newline
// followed by more text does not.
TEST(VxColor, FromString) {
    struct Case {
        const char* text;
        std::optional<VxColor> color;
    } cases[] = {
        {"0xFF0000", 0xFFFF0000u},
        {"#ff0000", 0xFFFF0000u},
        {"0x80FF0000", 0x80FF0000u},
        {" \t#00ff00 ", 0xFF00FF00u},
        {"0XaBcDeF", 0xFFABCDEFu},
        {"#00000000", 0x00000000u},
        {"red", VxColor::RED},
        {"Red", VxColor::RED},
        {"RED", VxColor::RED},
        {"gray", VxColor::GRAY},
        {"transparent", VxColor::TRANSPARENT},
        {"grey", std::nullopt},
        {"#FFF", std::nullopt},
        {"0xFFFFF", std::nullopt},
        {"", std::nullopt},
        {"#FF00001", std::nullopt},
        {"#GG0000", std::nullopt},
        {"0x#FF0000", std::nullopt},
        {"red\n", VxColor::RED},
        {"#FF0000\nx", std::nullopt},
    };
    // The quotes make empty and blank-padded inputs visible in a failure message.
    for (const Case& c : cases) EXPECT_EQ(VxColor::fromString(c.text), c.color) << '"' << c.text << '"';
}

TEST(VxColor, PackingClampsAndRounds) {
    // 300 is held to FF, -5 to 00, 128 is 80 in hex, and alpha left out becomes FF.
    EXPECT_EQ(VxColor::fromRGB(300, -5, 128), 0xFFFF0080u);
    EXPECT_EQ(VxColor::fromRGB(1, 2, 3, 999), 0xFF010203u);
    EXPECT_EQ(VxColor::fromRGBFloat(0.5, 0.5, 0.5), 0xFF808080u);  // 127.5 rounds up
    const Float nan = std::numeric_limits<Float>::quiet_NaN();
    // Clamping has to come before the conversion to an integer, because converting a double that
    // does not fit is undefined in C++. NaN ends as 0, here in blue.
    EXPECT_EQ(VxColor::fromRGBFloat(1e12, -1e12, nan, 1e300), 0xFFFF0000u);
    // Red is (1 - 0) × (1 - 0.5) = 0.5, so 127.5 rounds to 0x80; full magenta and yellow leave
    // green and blue at 0.
    EXPECT_EQ(VxColor::fromCMYK(0, 1, 1, 0.5), 0xFF800000u);

    // Both setters act on this one colour: red 22 becomes FF, alpha 11 becomes 80, and 33 and 44
    // must stay as they are.
    VxColor c = 0x11223344u;
    EXPECT_EQ(c.set_red(400), 400);  // setters return what they were given
    EXPECT_EQ(c.set_alphaFloat(0.5), 0.5);
    EXPECT_EQ(c, 0x80FF3344u);
    EXPECT_EQ(c.get_red(), 255);
    EXPECT_EQ(c.to24Bit(), 0x00FF3344u);
}

// Colours with equal channels have no hue and report 0. The comparison is exact, so a
// mathematically equal rewrite of the formula that rounds differently fails here.
TEST(VxColor, CircularHue) {
    struct Case {
        VxColor color;
        Float hue;
    } cases[] = {
        {VxColor::RED, 0},    {VxColor::LIME, 120.00000000000001},
        {VxColor::BLUE, 240}, {VxColor::GRAY, 0},
        {VxColor::BLACK, 0},  {VxColor::WHITE, 0},
        {VxColor::CYAN, 180}, {VxColor::YELLOW, 59.99999999999999},  // the atan2 hue, not the hexagonal 60
    };
    for (const Case& c : cases) EXPECT_EQ(c.color.get_hue(), c.hue) << c.color;
    // Red 255 and blue 128 give an angle of about -30.1 degrees, which becomes about 329.9.
    EXPECT_NEAR(VxColor(0xFFFF0080u).get_hue(), 330.0, 5.0);  // negative angles come out below 360
}

// For hue 300 at saturation 0.5, green falls to half and packs as 0x80. The hue -1e-300 is the
// hard case: adding 360 rounds to exactly 360 in a double, which must still come out as red. A NaN
// hue gives 0 in every channel, alpha included.
TEST(VxColor, FromHueSaturationBrightnessAndLightness) {
    struct Case {
        VxColor got, want;
    } cases[] = {
        {VxColor::fromHSB(0, 1, 1), VxColor::RED},
        {VxColor::fromHSB(360, 1, 1), VxColor::RED},
        {VxColor::fromHSB(240, 1, 1, 0.5), 0x800000FFu},
        {VxColor::fromHSB(300, 0.5, 1), 0xFFFF80FFu},
        {VxColor::fromHSL(120, 1, 0.5), VxColor::LIME},
        {VxColor::fromHSL(60, 1, 0.25), 0xFF808000u},
        // Negative hues wrap round like positive ones.
        {VxColor::fromHSB(-120, 1, 1), VxColor::BLUE},
        {VxColor::fromHSB(-30, 1, 1), VxColor::fromHSB(330, 1, 1)},
        {VxColor::fromHSB(-360, 1, 1), VxColor::RED},
        {VxColor::fromHSB(-1e-300, 1, 1), VxColor::RED},
        {VxColor::fromHSL(-240, 1, 0.5), VxColor::LIME},
        {VxColor::fromHSB(std::nan(""), 1, 1), 0u},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Black makes the CMYK divisor 1 - black zero, and saturation would divide by a brightness of
// zero. Both are answered with 0.
TEST(VxColor, BlackReportsZeroWhereTheFormulaHasNoValue) {
    for (VxColor c : {VxColor::BLACK, VxColor::TRANSPARENT}) {
        EXPECT_EQ(c.get_cyan(), 0);
        EXPECT_EQ(c.get_magenta(), 0);
        EXPECT_EQ(c.get_yellow(), 0);
        EXPECT_EQ(c.get_saturation(), 0);
        EXPECT_EQ(c.get_black(), 1);
    }
    VxColor c = VxColor::BLACK;
    c.set_brightness(1);  // hue and saturation read as 0: white, not a NaN channel
    EXPECT_EQ(c, VxColor::WHITE);
    c = VxColor::BLACK;
    // Cyan, magenta and yellow read as 0 from black, so taking the black away leaves white.
    c.set_black(0);
    EXPECT_EQ(c, VxColor::WHITE);
}

// Changing one component rebuilds the colour from the others, so these must be read while the old
// channels are still there. Red reads as magenta 1 and yellow 1; with magenta set to 0, only
// yellow remains.
TEST(VxColor, SettersReadTheOtherValuesBeforeTheChange) {
    VxColor c = VxColor::RED;
    c.set_hue(120);
    EXPECT_EQ(c, VxColor::LIME);
    c = VxColor::RED;
    c.set_saturation(0.5);
    EXPECT_EQ(c, 0xFFFF8080u);
    c = VxColor::RED;
    c.set_black(0.5);
    EXPECT_EQ(c, 0xFF800000u);
    c = 0x80FF0000u;
    c.set_lightness(0.25);
    EXPECT_EQ(c, 0x80800000u);  // alpha kept
    c = VxColor::RED;
    c.set_magenta(0);
    EXPECT_EQ(c, VxColor::YELLOW);
    c = VxColor::WHITE;
    c.set_cyan(1);
    EXPECT_EQ(c, VxColor::CYAN);
}

TEST(VxColor, Gradient) {
    using V = std::vector<VxColor>;
    // Both ends are included, so three steps use factors 0, 0.5 and 1. The middle is 127.5
    // truncated to 7F, unlike the float factory, which rounds it to 80.
    EXPECT_EQ(VxColor::gradient(VxColor::BLACK, VxColor::WHITE, 3),
              (V{VxColor::BLACK, 0xFF7F7F7Fu, VxColor::WHITE}));
    // One step yields the start colour, where spacing by steps minus one would divide by zero.
    // Zero and negative counts yield an empty list.
    EXPECT_EQ(VxColor::gradient(VxColor::RED, VxColor::BLUE, 1), V{VxColor::RED});
    EXPECT_TRUE(VxColor::gradient(VxColor::RED, VxColor::BLUE, 0).empty());
    EXPECT_TRUE(VxColor::gradient(VxColor::RED, VxColor::BLUE, -4).empty());
    auto eased = VxColor::gradient(VxColor::BLACK, VxColor::WHITE, 3, [](Float t) { return t * t; });
    EXPECT_EQ(eased[1], 0xFF3F3F3Fu);  // 255 × 0.25 = 63.75 truncates
    // The factor left out acts as one half, and alpha is blended like the other channels.
    EXPECT_EQ(VxColor::interpolate(0x00000000u, 0xFFFFFFFFu), 0x7F7F7F7Fu);
}

TEST(VxColor, Text) {
    VxColor c = 0x1A2B3C4Du;
    EXPECT_EQ(c.toHexString(), "0x1A2B3C4D");
    // The first flag keeps or drops alpha, the second the 0x prefix.
    EXPECT_EQ(c.toHexString(false), "0x2B3C4D");
    EXPECT_EQ(c.toHexString(false, false), "2B3C4D");
    EXPECT_EQ(c.toWebString(), "#2B3C4D");
    // Each channel is padded to two digits, so leading zeros are kept.
    EXPECT_EQ(VxColor(0x0A000B0Cu).toHexString(), "0x0A000B0C");
    EXPECT_EQ(VxColor::RED.getColorInfo(),
              "0xFFFF0000\nAlpha: 255 Red: 255 Green: 0 Blue: 0\nHue: 0 Saturation: 1 Brightness: 1 "
              "Lightness: 0.5");
    EXPECT_EQ(VxColor(0x80FFFF00u).getColorInfo(),  // hue 59.99999999999999 rounds to 60
              "0x80FFFF00\nAlpha: 128 Red: 255 Green: 255 Blue: 0\nHue: 60 Saturation: 1 Brightness: 1 "
              "Lightness: 0.5");
}

TEST(VxColor, Blending) {
    EXPECT_EQ(VxColor(0x80FF0000u).getInverted(), 0x8000FFFFu);
    // 0x80 + 0x90 is 0x110, which stops at FF; the subtraction below likewise stops at 00 instead
    // of wrapping.
    EXPECT_EQ(VxColor(0xFF808080u).add(0xFF909090u), 0xFFFFFFFFu);
    EXPECT_EQ(VxColor(0x00101010u).subtract(0x00202020u), 0xFF000000u);
    // 128 × 128 / 255 is about 64.25, giving 0x40. The result is opaque although both inputs have
    // alpha 0.
    EXPECT_EQ(VxColor(0x00FF8000u).multiply(0x00808080u), 0xFF804000u);
    // With no argument the factor acts as 0.2: 255 × 0.8 = 204, or CC. Lightening raises the empty
    // channels to 255 × 0.2 = 51, or 33.
    EXPECT_EQ(VxColor::RED.getDarkened(), 0xFFCC0000u);
    EXPECT_EQ(VxColor::RED.getLightened(), 0xFFFF3333u);
    EXPECT_EQ(VxColor::RED.getDarkened(2), VxColor::BLACK);  // factor clamped to 1
    EXPECT_EQ(VxColor::RED.getLightened(-1), VxColor::RED);
}

TEST(VxColor, Harmonies) {
    // Cyan's hue 180 plus 180 wraps at 350, not 359: 360 becomes 9.
    EXPECT_EQ(VxColor::CYAN.getComplementHarmony(), VxColor::fromHSB(9, 1, 1));
    // 240 + 180 = 420, and 420 - 351 = 69.
    EXPECT_EQ(VxColor::BLUE.getComplementHarmony(), VxColor::fromHSB(69, 1, 1));

    HarmonyColors a = VxColor(0x80FF0000u).getAnalogousHarmony();
    EXPECT_EQ(a.original, 0x80FF0000u);
    EXPECT_EQ(a.warmer, VxColor::fromHSB(321, 1, 1, 128 / 255.0));  // -30 wraps over 351 hues
    EXPECT_EQ(a.colder, VxColor::fromHSB(30, 1, 1, 128 / 255.0));

    // The threshold is taken to both sides of the opposite hue: 180 - 40 and 180 + 40.
    HarmonyColors s = VxColor::RED.getSplitComplementHarmony(40);
    EXPECT_EQ(s.warmer, VxColor::fromHSB(140, 1, 1));
    EXPECT_EQ(s.colder, VxColor::fromHSB(220, 1, 1));

    TriadicColors t = VxColor::RED.getTriadicHarmony();
    EXPECT_EQ(t.color1, VxColor::RED);
    EXPECT_EQ(t.color2, VxColor::LIME);
    EXPECT_EQ(t.color3, VxColor::BLUE);
    // Triadic hues wrap at 359: yellow (59) gives 179 and 299.
    TriadicColors y = VxColor::YELLOW.getTriadicHarmony();
    // Yellow's hue of 59.99999999999999 is cut to 59 before 120 is added.
    EXPECT_EQ(y.color2, VxColor::fromHSB(179, 1, 1));
    // The third hue steps on from the packed second colour, so the expected value reads that
    // colour's hue back.
    EXPECT_EQ(y.color3, VxColor::fromHSB(num::toInt(y.color2.get_hue()) + 120, 1, 1));
}

TEST(VxColor, ColorWheel) {
    auto wheel = VxColor::getHSBColorWheel();
    // There is one entry per whole degree, so the index is the hue. The size is asserted first
    // because the lines below index into the list.
    ASSERT_EQ(wheel.size(), 360u);
    EXPECT_EQ(wheel[0], VxColor::RED);
    EXPECT_EQ(wheel[120], VxColor::LIME);
    for (VxColor c : wheel) EXPECT_EQ(c.get_alpha(), 255);
    for (VxColor c : VxColor::getHSBColorWheel(128)) EXPECT_EQ(c.get_alpha(), 128);
}

TEST(VxColor, NamedColours) {
    const auto& lookup = VxColor::colorLookup();
    // The count and the order of the table are both fixed here; adding or moving a named colour
    // means updating these lines.
    ASSERT_EQ(lookup.size(), 15u);
    EXPECT_EQ(lookup.front().first, "TRANSPARENT");
    EXPECT_EQ(lookup.back().second, VxColor::CYAN);
    EXPECT_EQ(VxColor::BROWN, 0xFF8B4513u);
}

TEST(VxColorTransformUtil, Questions) {
    platform::ColorTransform t;
    EXPECT_FALSE(VxColorTransformUtil::hasRGBMultipliers(t));
    EXPECT_FALSE(VxColorTransformUtil::hasRGBAOffsets(t));
    // An offset on alpha alone must count for the RGBA question but not for the RGB one.
    VxColorTransformUtil::setOffsets(t, 0, 0, 0, 10);
    EXPECT_FALSE(VxColorTransformUtil::hasRGBOffsets(t));
    EXPECT_TRUE(VxColorTransformUtil::hasRGBAOffsets(t));
    VxColorTransformUtil::setMultipliers(t, 1, 1, 1, 0.5);
    EXPECT_FALSE(VxColorTransformUtil::hasRGBMultipliers(t));
    EXPECT_TRUE(VxColorTransformUtil::hasRGBAMultipliers(t));
    // The setter returns the same transform, so calls can be chained.
    EXPECT_EQ(&VxColorTransformUtil::setMultipliers(t, 1, 0.5, 1, 1), &t);
    EXPECT_TRUE(VxColorTransformUtil::hasRGBMultipliers(t));
}
