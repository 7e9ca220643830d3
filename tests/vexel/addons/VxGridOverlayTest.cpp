/*
 * Checks the generated two-colour grids by sampling cell centres, then the sprite and overlay
 * built from them, including the sizes they refuse. Grids are made directly as bitmaps, so those
 * tests need no engine; creating a sprite at the default size takes its measure from the running
 * game.
 */
#include <gtest/gtest.h>

#include "platform/display/BitmapData.h"
#include "vexel/VxDrawTest.h"
#include "vexel/addons/display/VxGridOverlay.h"

using namespace vexel;

namespace {

// Also the colours create falls back on, as the test that passes none compares its cells with
// these.
constexpr uint32_t A = 0xFFE7E6E6u, B = 0xFFD9D5D5u;

// The colour at the centre of each cell of a rows x columns grid of 10-pixel cells.
std::vector<std::vector<uint32_t>> cells(const platform::BitmapData& g, Int rows, Int columns) {
    std::vector<std::vector<uint32_t>> out(static_cast<size_t>(rows));
    for (Int r = 0; r < rows; ++r)
        for (Int c = 0; c < columns; ++c) out[size_t(r)].push_back(g.getPixel32(c * 10 + 5, r * 10 + 5));
    return out;
}

}  // namespace

TEST(GridOverlay, AlternatingRowsMakeACheckerboardWhateverTheColumnCount) {
    using Rows = std::vector<std::vector<uint32_t>>;
    auto three = VxGridOverlay::createGrid(10, 10, 30, 30, true, A, B);
    EXPECT_EQ(cells(*three, 3, 3), (Rows{{A, B, A}, {B, A, B}, {A, B, A}}));
    // An even column count is the telling case: a colour that merely kept alternating from cell to
    // cell would begin each row with A again and give stripes.
    auto two = VxGridOverlay::createGrid(10, 10, 20, 30, true, A, B);
    EXPECT_EQ(cells(*two, 3, 2), (Rows{{A, B}, {B, A}, {A, B}}));
    auto stripes = VxGridOverlay::createGrid(10, 10, 30, 30, false, A, B);
    EXPECT_EQ(cells(*stripes, 3, 3), (Rows{{A, B, A}, {A, B, A}, {A, B, A}}));
    // A last, partly outside row and column are painted and clipped.
    auto ragged = VxGridOverlay::createGrid(10, 10, 25, 15, true, A, B);
    // x = 24 lies in the third column, cut off after 5 pixels. That column is A in the first row
    // and B in the second.
    EXPECT_EQ(ragged->getPixel32(24, 4), A);
    EXPECT_EQ(ragged->getPixel32(24, 14), B);
}

TEST(GridOverlay, CreateAndOverlayUseTheGameSizeAndRefuseSmallAreas) {
    test::VxTestEngine engine;
    engine.start();
    Ref<VxSprite> s = VxGridOverlay::create(10, 10);
    ASSERT_TRUE(s);
    Ref<platform::BitmapData> px = s->get_pixels();
    ASSERT_TRUE(px);
    EXPECT_EQ(px->get_width(), 1280);
    EXPECT_EQ(px->get_height(), 720);
    EXPECT_EQ(px->getPixel32(0, 0), A);
    EXPECT_EQ(px->getPixel32(10, 0), B);
    EXPECT_EQ(px->getPixel32(0, 10), B);
    EXPECT_EQ(px->getPixel32(10, 10), A);

    // An area narrower or lower than one cell gives a null sprite: 5 is less than the cell width
    // of 10, and below 9 is less than its height.
    EXPECT_FALSE(VxGridOverlay::create(10, 10, 5, 100));
    EXPECT_FALSE(VxGridOverlay::create(10, 10, 100, 9));

    // The overlay tints what is there and stays inside a smaller bitmap.
    auto target = makeRef<VxSprite>();
    // The target is smaller than the 40 x 40 area asked for, so the overlay has to be clipped to
    // 15 x 15.
    target->makeGraphic(15, 15, 0xFF000000u, true);
    EXPECT_EQ(VxGridOverlay::overlay(target.get(), 10, 10, 40, 40), target.get());
    const uint32_t tinted = target->get_pixels()->getPixel32(2, 2);
    EXPECT_EQ(tinted >> 24, 0xFFu);
    // Blue of A is 0xE6, or 230. Blended at about half strength over black it comes to about 115,
    // or 0x73, inside these bounds.
    EXPECT_GT(tinted & 0xFF, 0x60u);
    EXPECT_LT(tinted & 0xFF, 0x90u);
    EXPECT_FALSE(VxGridOverlay::overlay(target.get(), 50, 10, 40, 40));
}

TEST(GridOverlay, DegenerateCellsGiveATransparentBitmap) {
    // Zero and negative steps could never cross the bitmap. The result must still have the
    // requested size, with nothing painted.
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-3, -3}}) {
        auto g = VxGridOverlay::createGrid(w, h, 20, 20, true, A, B);
        ASSERT_EQ(g->get_width(), 20);
        EXPECT_EQ(g->getPixel32(5, 5), 0u) << w << "x" << h;
    }
}
