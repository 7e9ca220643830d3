/*
 * Checks a block that paints itself from a tile sheet, reading results back from its pixel buffer.
 * The shared fixture builds a small sheet of plain colours, so one pixel from the middle of a cell
 * tells which frame was stamped there, or 0 if none was. Loading sizes the block to whole tiles
 * and sets up the brush sprite that later stamping relies on; random filling is pinned down by
 * seeding the global generator before the load. Tests that provoke trace output swap the trace
 * sink and put the old one back before their local buffer goes away.
 */
#include "vexel/tile/VxTileblock.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/core/Trace.h"
#include "vexel/VxDrawTest.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/math/VxRandom.h"

using namespace vexel;

namespace {

// The position in this array equals the frame index in the sheet. No entry is 0, so a read of 0
// can only mean an unpainted cell.
constexpr uint32_t kColors[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};

class TileblockTest : public test::DrawTest {
protected:
    // Four 16 x 16 tiles side by side (or stacked), each of one colour.
    static Ref<platform::BitmapData> sheet(Bool vertical = false) {
        auto b = makeRef<platform::BitmapData>(vertical ? 16 : 64, vertical ? 64 : 16, true, 0);
        for (Int i = 0; i < 4; ++i)
            b->fillRect(
                vertical ? platform::Rectangle(0, i * 16, 16, 16) : platform::Rectangle(i * 16, 0, 16, 16),
                kColors[i]);
        return b;
    }
    static uint32_t cellColor(VxTileblock& block, Int column, Int row) {
        // Samples the centre of a 16 x 16 cell: column 2, row 1 reads pixel (40, 24). Valid only
        // for blocks loaded with 16-pixel tiles.
        return block.get_pixels()->getPixel32(column * 16 + 8, row * 16 + 8);
    }
    static Bool isTileColor(uint32_t c) {
        for (uint32_t k : kColors)
            if (c == k) return true;
        return false;
    }
};

TEST_F(TileblockTest, ANewBlockIsAnInvisibleStaticRectangle) {
    auto block = makeRef<VxTileblock>(5, 6, 30, 20);
    EXPECT_DOUBLE_EQ(block->x, 5);
    EXPECT_DOUBLE_EQ(block->width, 30);
    EXPECT_DOUBLE_EQ(block->height, 20);
    EXPECT_FALSE(block->active);
    EXPECT_TRUE(block->immovable);
    EXPECT_FALSE(block->moves);
    EXPECT_FALSE(block->tileSprite);
    ASSERT_TRUE(block->get_pixels());
    EXPECT_EQ(block->get_pixels()->getPixel32(15, 10), 0u);
    // Its own graphic: another block does not share it.
    auto other = makeRef<VxTileblock>(0, 0, 30, 20);
    EXPECT_NE(other->get_graphic(), block->get_graphic());
}

TEST_F(TileblockTest, TheBlockGrowsToWholeTilesOrIsClearedInPlace) {
    struct Case {
        // Each side is rounded up to a multiple of 16: 100 needs 7 tiles and becomes 112, 50 needs
        // 4 and becomes 64. 96 x 64 already fits, so that case must keep its graphic.
        Int width, height, grownWidth, grownHeight;
    } cases[] = {{100, 50, 112, 64}, {96, 64, 96, 64}, {16, 17, 16, 32}};
    for (const Case& c : cases) {
        auto block = makeRef<VxTileblock>(0, 0, c.width, c.height);
        // A marker pixel that has to be gone after loading, whether the buffer was replaced or
        // reused.
        block->get_pixels()->setPixel32(1, 1, 0xFF123456u);
        // Holding a reference keeps the old graphic alive, so a replacement cannot land on the
        // same address and compare equal.
        const Ref<VxGraphic> before = block->get_graphic();
        // So many empties that no cell is painted.
        EXPECT_EQ(block->loadTiles(sheet(), 16, 16, 1 << 30), block.get());
        EXPECT_DOUBLE_EQ(block->width, c.grownWidth);
        EXPECT_DOUBLE_EQ(block->height, c.grownHeight);
        EXPECT_EQ(block->get_pixels()->get_width(), c.grownWidth);
        EXPECT_EQ(block->get_pixels()->get_height(), c.grownHeight);
        const Bool grew = c.grownWidth != c.width || c.grownHeight != c.height;
        EXPECT_EQ(block->get_graphic() != before, grew) << c.width << " x " << c.height;
        EXPECT_EQ(block->get_pixels()->getPixel32(1, 1), 0u) << c.width << " x " << c.height;
        EXPECT_TRUE(block->dirty);
    }
}

TEST_F(TileblockTest, TileSizeZeroTakesTheSmallerSideOfTheSheet) {
    for (Bool vertical : {false, true}) {
        auto block = makeRef<VxTileblock>(0, 0, 32, 32);
        block->loadTiles(sheet(vertical));
        ASSERT_TRUE(block->tileSprite);
        EXPECT_EQ(block->tileSprite->frameWidth, 16);
        EXPECT_EQ(block->tileSprite->frameHeight, 16);
        EXPECT_EQ(block->tileSprite->numFrames, 4);
    }
}

TEST_F(TileblockTest, WithoutEmptiesEveryCellReceivesATile) {
    // A fixed seed makes the picks repeatable, so the check for more than one colour cannot fail
    // by chance from run to run.
    VxG::random->set_initialSeed(7);
    auto block = makeRef<VxTileblock>(0, 0, 128, 64);
    block->loadTiles(sheet(), 16, 16);
    std::set<uint32_t> seen;
    for (Int row = 0; row < 4; ++row) {
        for (Int column = 0; column < 8; ++column) {
            const uint32_t c = cellColor(*block, column, row);
            EXPECT_TRUE(isTileColor(c)) << std::hex << c << " at " << column << ", " << row;
            seen.insert(c);
        }
    }
    EXPECT_GT(seen.size(), 1u);  // the tiles are picked at random
}

TEST_F(TileblockTest, EmptiesEqualToTheFrameCountLeaveAboutHalfTheCellsEmpty) {
    // Seeds, builds and loads afresh on each call, then returns the 1600 cell colours row by row,
    // so two calls can be compared as whole pictures.
    auto paint = [&](Int seed) {
        VxG::random->set_initialSeed(seed);
        auto block = makeRef<VxTileblock>(0, 0, 40 * 16, 40 * 16);
        block->loadTiles(sheet(), 16, 16, 4);
        std::vector<uint32_t> cells;
        for (Int row = 0; row < 40; ++row)
            for (Int column = 0; column < 40; ++column) cells.push_back(cellColor(*block, column, row));
        return cells;
    };
    const std::vector<uint32_t> first = paint(99);
    Int filled = 0;
    for (uint32_t c : first) {
        EXPECT_TRUE(c == 0 || isTileColor(c));
        if (c) ++filled;
    }
    // With 4 frames and 4 empties a cell is filled with chance 4 / 8, about 800 of 1600. The
    // bounds accept 673 to 927.
    EXPECT_GT(filled, 1600 * 0.42);
    EXPECT_LT(filled, 1600 * 0.58);
    // The picture comes from the global generator alone.
    EXPECT_EQ(paint(99), first);
    EXPECT_NE(paint(100), first);
}

TEST_F(TileblockTest, SourcesThatDoNotResolveChangeNothing) {
    std::vector<platform::TraceLine> traces;
    // The sink captures the local vector by reference, so the saved one must be restored before
    // the test returns.
    auto saved = platform::setTraceSink([&](const platform::TraceLine& l) { traces.push_back(l); });
    for (const VxGraphicAsset& source : {VxGraphicAsset(nullptr), VxGraphicAsset("images/missing.png")}) {
        auto block = makeRef<VxTileblock>(0, 0, 100, 50);
        const Ref<VxGraphic> before = block->get_graphic();
        EXPECT_EQ(block->loadTiles(source, 16, 16), block.get());
        EXPECT_EQ(block->get_graphic(), before);
        EXPECT_DOUBLE_EQ(block->width, 100);
        EXPECT_FALSE(block->tileSprite);
        EXPECT_EQ(block->loadFrames(nullptr), block.get());
    }
    platform::setTraceSink(saved);
}

TEST_F(TileblockTest, SetTileStampsOneFrameIntoACell) {
    auto block = makeRef<VxTileblock>(0, 0, 64, 32);
    block->loadTiles(sheet(), 16, 16, 1 << 30);
    // Loading leaves the flag set, so it is cleared here to show that setTile raises it by itself.
    block->dirty = false;
    block->setTile(2, 1, 2);
    EXPECT_EQ(cellColor(*block, 2, 1), kColors[2]);
    EXPECT_EQ(cellColor(*block, 1, 1), 0u);
    EXPECT_TRUE(block->dirty);
    block->setTile(0, 0, 5);  // frame indices wrap round the frame count
    // 5 modulo 4 frames is 1, the second colour.
    EXPECT_EQ(cellColor(*block, 0, 0), kColors[1]);

    std::vector<platform::TraceLine> traces;
    auto saved = platform::setTraceSink([&](const platform::TraceLine& l) { traces.push_back(l); });
    // No tiles were loaded, so there is no brush: the call leaves the pixels alone and emits
    // exactly one trace.
    auto bare = makeRef<VxTileblock>(0, 0, 32, 32);
    bare->setTile(0, 0, 0);
    platform::setTraceSink(saved);
    EXPECT_EQ(bare->get_pixels()->getPixel32(8, 8), 0u);
    ASSERT_EQ(traces.size(), 1u);
}

TEST_F(TileblockTest, DestroyTakesTheBrushAlong) {
    auto block = makeRef<VxTileblock>(0, 0, 32, 32);
    block->loadTiles(sheet());
    // This extra reference keeps the brush alive after the block lets go of it, so its released
    // frames can still be inspected.
    Ref<VxSprite> brush = block->tileSprite;
    block->destroy();
    EXPECT_FALSE(block->tileSprite);
    EXPECT_FALSE(brush->get_frames());
}

}  // namespace
