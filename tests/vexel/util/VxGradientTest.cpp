/*
 * Checks gradients from their parameters to the pixels they produce: first the ratios, alphas and
 * matrix, then bitmaps, per-row colour arrays, and overlays on bitmaps and sprites. Exact values
 * are demanded where bands are flat or pixels must stay untouched. Elsewhere tolerances are used,
 * because an end pixel covers a slice of the gradient and only comes close to the end colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "vexel/VxSprite.h"
#include "vexel/graphics/GraphicsTestUtil.h"
#include "vexel/util/VxGradient.h"

using namespace vexel;
using platform::BitmapData;

namespace {

using GradientTest = test::GraphicsTest;

// Shifts the channel down and masks it, as signed integers that compare cleanly with the plain
// bounds used below.
Int red(uint32_t c) { return Int(c >> 16 & 0xFF); }
Int green(uint32_t c) { return Int(c >> 8 & 0xFF); }
Int blue(uint32_t c) { return Int(c & 0xFF); }
Int alpha(uint32_t c) { return Int(c >> 24); }

// Blue falls while red rises, so these two channels show the position along the gradient.
const std::vector<VxColor> blueToRed = {VxColor(0xFF0000FFu), VxColor(0xFFFF0000u)};

}  // namespace

// The step is 255 / (colours - 1) cut to a whole number, and the last ratio is set to 255. Five
// colours step by 63, giving 0, 63, 126, 189, and the last is 255 instead of 252. With no colours
// or one the ratios are still 0 and 255, while the alpha list keeps the length of the colour list.
TEST(VxGradient, RatiosSpreadTheColoursEvenly) {
    struct Case {
        size_t colours;
        std::vector<Int> ratios;
    } cases[] = {
        {0, {0, 255}},
        {1, {0, 255}},
        {2, {0, 255}},
        {3, {0, 127, 255}},
        {4, {0, 85, 170, 255}},
        {5, {0, 63, 126, 189, 255}},
        {6, {0, 51, 102, 153, 204, 255}},
    };
    for (const Case& c : cases) {
        std::vector<VxColor> colours(c.colours, VxColor(0x80FFFFFFu));
        GradientMatrix g = VxGradient::createGradientMatrix(10, 10, colours);
        EXPECT_EQ(g.ratio, c.ratios) << c.colours << " colours";
        ASSERT_EQ(g.alpha.size(), c.colours);
        for (Float a : g.alpha) EXPECT_DOUBLE_EQ(a, 128 / 255.0);
    }
}

// Each chunk is later drawn as one flat band, so the gradient box has to span height / chunk rows:
// 10 / 3 here.
TEST(VxGradient, TheBoxIsOneBandOfRowsAndAChunkBelowOneCountsAsOne) {
    GradientMatrix banded = VxGradient::createGradientMatrix(20, 10, blueToRed, 3, 90);
    platform::Matrix box;
    box.createGradientBox(20, 10.0 / 3, std::numbers::pi / 2, 0, 0);
    EXPECT_DOUBLE_EQ(banded.matrix.b, box.b);
    EXPECT_DOUBLE_EQ(banded.matrix.ty, box.ty);
    // Dividing the height by a chunk of 0 would put infinities into the matrix, and -4 would turn
    // the box over; both must match a chunk of 1.
    for (Int chunk : {0, -4}) {
        GradientMatrix g = VxGradient::createGradientMatrix(20, 10, blueToRed, chunk);
        GradientMatrix one = VxGradient::createGradientMatrix(20, 10, blueToRed, 1);
        for (Float v : {g.matrix.a, g.matrix.b, g.matrix.c, g.matrix.d, g.matrix.tx, g.matrix.ty})
            EXPECT_TRUE(std::isfinite(v)) << chunk;
        EXPECT_DOUBLE_EQ(g.matrix.ty, one.matrix.ty) << chunk;
        // The pixels must agree too, so the same limit has to hold when drawing.
        auto data = VxGradient::createGradientBitmapData(1, 10, blueToRed, chunk);
        auto smooth = VxGradient::createGradientBitmapData(1, 10, blueToRed, 1);
        for (Int y = 0; y < 10; ++y) EXPECT_EQ(data->getPixel32(0, y), smooth->getPixel32(0, y)) << y;
    }
}

TEST(VxGradient, RunsFromTheFirstColourToTheLastAlongTheRotation) {
    auto vertical = VxGradient::createGradientBitmapData(1, 256, blueToRed);
    ASSERT_EQ(vertical->get_height(), 256);
    uint32_t top = vertical->getPixel32(0, 0), bottom = vertical->getPixel32(0, 255);
    EXPECT_GT(blue(top), 250);
    EXPECT_LT(red(top), 5);
    EXPECT_GT(red(bottom), 250);
    EXPECT_LT(blue(bottom), 5);
    // With 256 rows for 256 levels, neither channel may step backwards between neighbouring rows,
    // while alpha stays full.
    for (Int y = 1; y < 256; ++y) {
        uint32_t above = vertical->getPixel32(0, y - 1), here = vertical->getPixel32(0, y);
        EXPECT_GE(red(here), red(above)) << y;
        EXPECT_LE(blue(here), blue(above)) << y;
        EXPECT_EQ(alpha(here), 255) << y;
    }
    // Rotation 0 runs left to right: every row is the same.
    auto horizontal = VxGradient::createGradientBitmapData(64, 4, blueToRed, 1, 0);
    // With 64 columns each covers about 4 levels, so the ends lie within 15 of pure blue and pure
    // red.
    EXPECT_GT(blue(horizontal->getPixel32(0, 2)), 240);
    EXPECT_GT(red(horizontal->getPixel32(63, 2)), 240);
    EXPECT_EQ(horizontal->getPixel32(30, 0), horizontal->getPixel32(30, 3));
    // Transparent colours stay transparent.
    auto fade = VxGradient::createGradientBitmapData(1, 10, {VxColor(0x00000000u), VxColor(0xFF000000u)});
    // Ten rows mean about 25 alpha levels per row, so the outer rows are near 0 and 255 but not on
    // them.
    EXPECT_LT(alpha(fade->getPixel32(0, 0)), 20);
    EXPECT_GT(alpha(fade->getPixel32(0, 9)), 235);
}

// A bitmap needs at least one pixel each way, so zero sizes are raised to 1. The array has one
// entry per row, which is why width 0 still yields 4 colours.
TEST(VxGradient, SizesOfZeroBecomeOnePixel) {
    auto data = VxGradient::createGradientBitmapData(0, 0, blueToRed);
    EXPECT_EQ(data->get_width(), 1);
    EXPECT_EQ(data->get_height(), 1);
    EXPECT_EQ(VxGradient::createGradientArray(0, 4, blueToRed).size(), 4u);
}

// Ten rows in chunks of 3 make bands at rows 0-2, 3-5 and 6-8. Row 9 does not fill a band and is
// painted in the last colour.
TEST(VxGradient, ChunksDrawFlatBandsAndTheRemainderTakesTheLastColour) {
    auto data = VxGradient::createGradientBitmapData(2, 10, blueToRed, 3);
    std::vector<VxColor> rows = VxGradient::createGradientArray(2, 10, blueToRed, 3);
    ASSERT_EQ(rows.size(), 10u);
    for (Int band = 0; band < 3; ++band)
        for (Int r = 1; r < 3; ++r)
            EXPECT_EQ(rows[band * 3 + r].value, rows[band * 3].value) << "band " << band << " row " << r;
    // Neighbouring bands must differ, or a single flat fill would satisfy the loop above.
    EXPECT_NE(rows[0].value, rows[3].value);
    EXPECT_NE(rows[3].value, rows[6].value);
    EXPECT_EQ(rows[9].value, 0xFFFF0000u);
    EXPECT_EQ(data->getPixel32(1, 9), 0xFFFF0000u);
    // Columns match within a row, which is what lets one array entry stand for the whole row.
    EXPECT_EQ(data->getPixel32(1, 4), data->getPixel32(0, 4));

    // Fewer rows than a chunk: all of it is the remainder.
    auto thin = VxGradient::createGradientBitmapData(1, 2, blueToRed, 5);
    // 2 / 5 gives no whole band, so neither row shows any blue.
    EXPECT_EQ(thin->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(thin->getPixel32(0, 1), 0xFFFF0000u);
}

TEST(VxGradient, InterpolationPicksPlainOrLinearLightBlending) {
    const std::vector<VxColor> redToGreen = {VxColor(0xFFFF0000u), VxColor(0xFF00FF00u)};
    // At 101 pixels wide, column 50 is the exact middle, where the two blending modes differ
    // clearly.
    uint32_t plain = VxGradient::createGradientBitmapData(101, 1, redToGreen, 1, 0, true)->getPixel32(50, 0);
    uint32_t linear =
        VxGradient::createGradientBitmapData(101, 1, redToGreen, 1, 0, false)->getPixel32(50, 0);
    // Half way, plain blending gives half of each channel; linear light gives brighter ones.
    EXPECT_NEAR(red(plain), 128, 6);
    EXPECT_NEAR(green(plain), 128, 6);
    // Half the light encodes to about 188 in sRGB, against about 128 for plain blending, so 170
    // separates the two.
    EXPECT_GT(red(linear), 170);
    EXPECT_GT(green(linear), 170);
}

// The overlay starts at column 4, row 1, and is 100 wide and 6 high, so on this 8 × 8 bitmap it
// can touch only columns 4 to 7 of rows 1 to 6.
TEST(VxGradient, OverlayOnABitmapIsClippedToItAndBlendsWithIt) {
    auto dest = makeRef<BitmapData>(8, 8, true, 0xFF00FF00);
    const std::vector<VxColor> clearToBlue = {VxColor(0x000000FFu), VxColor(0xFF0000FFu)};
    EXPECT_EQ(VxGradient::overlayGradientOnBitmapData(dest, 100, 6, clearToBlue, 4, 1), dest);
    // These three pixels lie just outside that area and must keep the exact original green.
    EXPECT_EQ(dest->getPixel32(3, 3), 0xFF00FF00u);  // left of destX
    EXPECT_EQ(dest->getPixel32(5, 0), 0xFF00FF00u);  // above destY
    EXPECT_EQ(dest->getPixel32(5, 7), 0xFF00FF00u);  // below the 6 rows
    uint32_t top = dest->getPixel32(5, 1), bottom = dest->getPixel32(7, 6);
    EXPECT_GT(green(top), 200);  // nearly transparent blue over green
    EXPECT_EQ(alpha(top), 255);
    // Row 6 is the last gradient row, where blue is nearly opaque and hides most of the green.
    EXPECT_GT(blue(bottom), 200);
    EXPECT_LT(green(bottom), 60);
}

// Sprites go through the fixture, unlike the plain bitmap tests. The first half reads a new
// sprite's pixels back, the second stamps a gradient onto an existing one.
TEST_F(GradientTest, SpritesShowTheGradientOrGetItStamped) {
    Ref<VxSprite> strip = VxGradient::createGradientVxSprite(30, 10, {VxColor(0u), VxColor(0xFF000000u)});
    EXPECT_EQ(strip->x, 0);
    EXPECT_EQ(strip->frameWidth, 30);
    EXPECT_EQ(strip->frameHeight, 10);
    Ref<BitmapData> pixels = strip->get_pixels();
    // Both colours are black and differ only in alpha, so this shows that transparency survives
    // the way into the sprite.
    EXPECT_LT(alpha(pixels->getPixel32(15, 0)), 30);
    EXPECT_GT(alpha(pixels->getPixel32(15, 9)), 225);

    auto dest = makeRef<VxSprite>();
    dest->makeGraphic(10, 10, 0xFFFFFFFFu, true);
    // Lowered to the sprite's size, then stamped at (0, 5): the lower half darkens.
    EXPECT_EQ(VxGradient::overlayGradientOnVxSprite(dest.get(), 40, 40, blueToRed, 0, 5), dest.get());
    Ref<BitmapData> after = dest->get_pixels();
    // Row 4 is the last one above the stamp and must still be pure white.
    EXPECT_EQ(after->getPixel32(5, 4), 0xFFFFFFFFu);
    // Row 5 gets the first gradient row, which is almost pure blue; low red shows that the white
    // beneath is covered.
    EXPECT_GT(blue(after->getPixel32(5, 5)), 200);
    EXPECT_LT(red(after->getPixel32(5, 5)), 60);
    // The 10-row gradient starts at row 5, so row 9 is still near its start.
    EXPECT_GT(blue(after->getPixel32(5, 9)), red(after->getPixel32(5, 9)));
}
