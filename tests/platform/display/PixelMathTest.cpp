/*
 * Pins down the arithmetic on single ARGB words, 0xAARRGGBB with colour not multiplied by alpha,
 * against values worked out by hand. Blending goes through pixel::composite, which then serves as
 * the reference for the faster sourceOver. Colour transforms are checked by two routes that must
 * agree, and the premultiplied form by converting there and back.
 */
#include <gtest/gtest.h>

#include "platform/display/PixelMath.h"

using namespace platform;

TEST(PixelMath, BlendModesOverAnOpaqueDestination) {
    // Source (0.2, 0.4, 0.6) over destination (0.6, 0.4, 0.2), both opaque: the result is
    // B(D, S) of each mode, channel by channel.
    const uint32_t src = 0xFF336699, dst = 0xFF996633;
    // MULTIPLY on red is 51 × 153 / 255 = 30.6, rounded to 0x1F; SCREEN is 51 + 153 − 30.6 =
    // 173.4, or 0xAD. SUBTRACT takes the source from the destination and stops at 0, so blue, 51 −
    // 153, gives 0. With an opaque source ALPHA keeps the whole destination and ERASE clears it to
    // a zero word, colour included.
    struct Case {
        BlendMode mode;
        uint32_t expected;
    } cases[] = {
        {BlendMode::NORMAL, 0xFF336699},     {BlendMode::LAYER, 0xFF336699},
        {BlendMode::MULTIPLY, 0xFF1F291F},   {BlendMode::SCREEN, 0xFFADA3AD},
        {BlendMode::DARKEN, 0xFF336633},     {BlendMode::LIGHTEN, 0xFF996699},
        {BlendMode::DIFFERENCE, 0xFF660066}, {BlendMode::ADD, 0xFFCCCCCC},
        {BlendMode::SUBTRACT, 0xFF660000},   {BlendMode::INVERT, 0xFF6699CC},
        {BlendMode::OVERLAY, 0xFF5C523D},    {BlendMode::HARDLIGHT, 0xFF3D525C},
        {BlendMode::ALPHA, 0xFF996633},      {BlendMode::ERASE, 0x00000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixel::composite(c.mode, src, dst), c.expected) << blendModeName(c.mode);
}

TEST(PixelMath, BlendModesWithPartialAlpha) {
    // For half red on half blue the alpha is 128 + 128 − 128 × 128 / 255 ≈ 192, or 0xC0. Red is
    // then 128 / 191.75 of 255, about 170 (0xAA), since the result is divided by its own alpha
    // again.
    struct Case {
        BlendMode mode;
        uint32_t src, dst, expected;
    } cases[] = {
        // Half red over opaque blue and over half blue (union of the alphas).
        {BlendMode::NORMAL, 0x80FF0000, 0xFF0000FF, 0xFF80007F},
        {BlendMode::NORMAL, 0x80FF0000, 0x800000FF, 0xC0AA0055},
        {BlendMode::NORMAL, 0x80FF0000, 0x00000000, 0x80FF0000},
        {BlendMode::NORMAL, 0x00FF0000, 0xFF123456, 0xFF123456},
        // The source's alpha masks or erases the destination; its colour is not used.
        {BlendMode::ALPHA, 0x80FF0000, 0xFF996633, 0x80996633},
        {BlendMode::ERASE, 0x80FF0000, 0xFF996633, 0x7F996633},
        {BlendMode::ADD, 0x80FF0000, 0xFF000000, 0xFF800000},
        // Drawn onto nothing, a separable mode shows the source itself.
        {BlendMode::MULTIPLY, 0xFF336699, 0x00000000, 0xFF336699},
        {BlendMode::SCREEN, 0x80336699, 0x00000000, 0x80336699},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixel::composite(c.mode, c.src, c.dst), c.expected)
            << blendModeName(c.mode) << " " << std::hex << c.src << " on " << c.dst;
}

TEST(PixelMath, SourceOverFastPathMatchesTheGeneralFormula) {
    // The source alphas sit at both ends and around the middle (0, 1, 127, 128, 254, 255), where
    // rounding or a shortcut would first differ. Equality is exact, with no tolerance.
    const uint32_t srcs[] = {0x00FFFFFF, 0x01102030, 0x7F80FF00, 0x80FF0000, 0xFE010203, 0xFFABCDEF};
    const uint32_t dsts[] = {0x00000000, 0xFF000000, 0xFFFFFFFF, 0x80404040, 0xFF0000FF, 0x01FFFFFF};
    for (uint32_t s : srcs)
        for (uint32_t d : dsts)
            EXPECT_EQ(pixel::sourceOver(s, d), pixel::composite(BlendMode::NORMAL, s, d))
                << std::hex << s << " over " << d;
}

TEST(PixelMath, ColorTransformRoundsAndClamps) {
    // Results are clamped per channel after multiplying and adding: 0xFA + 10 = 260 stops at 255,
    // and 0x10 − 300 stops at 0.
    struct Case {
        ColorTransform t;
        uint32_t in, expected;
    } cases[] = {
        {ColorTransform(0.5, 1, 1, 1), 0xFF808080, 0xFF408080},
        {ColorTransform(1, 1, 1, 0.5), 0xFF808080, 0x80808080},  // 127.5 rounds up
        {ColorTransform(1, 1, 1, 1, 10, -300, 0, 0), 0xFFFA1020, 0xFFFF0020},
        {ColorTransform(2, 2, 2, 1), 0xFF7F8001, 0xFFFEFF02},
        {ColorTransform(0, 0, 0, 1, 255, 0, 0, 0), 0x80123456, 0x80FF0000},
        {ColorTransform(128.0 / 255, 1, 1, 1), 0xFFFF0000, 0xFF800000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixel::applyColorTransform(c.in, c.t), c.expected) << std::hex << c.in;
        // The table must give the same word as the direct formula, so a change in the rounding of
        // one has to be made in the other.
        EXPECT_EQ(pixel::ColorTable(c.t).apply(c.in), c.expected) << std::hex << c.in;
    }
}

TEST(PixelMath, PremultiplyRoundTripsExactlyWhereItCan) {
    for (uint32_t a : {0u, 1u, 64u, 128u, 254u, 255u})
        for (uint32_t c : {0u, 1u, 100u, 200u, 255u}) {
            uint32_t argb = pixel::argb(a, c, 255 - c, c / 2);
            uint32_t back = pixel::unpremultiply(pixel::premultiply(argb));
            if (a == 0) {
                // At alpha 0 the premultiplied colour is 0, so the original colour cannot come
                // back.
                EXPECT_EQ(back, 0u);
            } else if (a == 255) {
                EXPECT_EQ(back, argb);
            } else {
                // Premultiplied storage keeps about 8 bits of alpha × colour.
                EXPECT_NEAR(int(pixel::red(back)), int(c), int(255 / a) + 1) << a << " " << c;
            }
        }
}
