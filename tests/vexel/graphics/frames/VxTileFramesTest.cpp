/*
 * Checks how sheets are divided into grids of equal tiles, and how such grids are shared, looked
 * up and joined. Grids are cut from a whole graphic, from the untrimmed picture of an atlas frame,
 * from a list of existing frames, or from several bitmaps copied into one new graphic. Expected
 * positions are worked out by hand from tile size, spacing and border. Where a graphic is copied
 * or trimmed, pixels are compared as well, since a right rectangle could still show the wrong
 * texels. Many checks compare object identity, because an equal cut of the same graphic must
 * return the grid already made.
 */
#include "vexel/graphics/frames/VxTileFrames.h"

#include <gtest/gtest.h>

#include "vexel/graphics/GraphicsTestUtil.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"

using namespace vexel;
using namespace vexel::test;
using platform::BitmapData;

namespace {

void expectRect(const Ref<VxRect>& r, Float x, Float y, Float w, Float h) {
    // A fatal assertion leaves only this helper, so a null rectangle is not dereferenced here but
    // the calling test goes on.
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->x, x);
    EXPECT_DOUBLE_EQ(r->y, y);
    EXPECT_DOUBLE_EQ(r->width, w);
    EXPECT_DOUBLE_EQ(r->height, h);
}

}  // namespace

class VxTileFramesTest : public GraphicsTest {};

TEST_F(VxTileFramesTest, GridsCoverWholeTilesOnly) {
    // Leftover pixels make no tile: 100x50 cut by 30 gives 3 columns and 1 row, the last tile at x
    // = 60. Spacing counts only between tiles: 4 * 16 + 3 * 2 = 70 fills the 70 pixel picture
    // exactly, with the last tile at 3 * 18 = 54. A tile size of 0 still gives one row and one
    // column.
    struct Case {
        Int imageW, imageH;
        Float tileW, tileH, spacing;
        Float regionX, regionW;  // regionW < 0: no region
        Int rows, cols;
        Float lastX, lastY;
    } cases[] = {
        {100, 50, 30, 30, 0, 0, -1, 1, 3, 60, 0}, {64, 32, 16, 16, 0, 0, -1, 2, 4, 48, 16},
        {70, 16, 16, 16, 2, 0, -1, 1, 4, 54, 0},  {100, 10, 0, 0, 0, 0, -1, 1, 1, 0, 0},
        {100, 10, 10, 10, 0, 20, 0, 1, 8, 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.imageW) + "x" + std::to_string(c.imageH));
        Ref<VxGraphic> g = VxGraphic::fromBitmapData(picture(c.imageW, c.imageH));
        // A region width or height of 0 reaches to the picture's edge: from x = 20, 80 pixels
        // remain, which is 8 tiles of 10, the last at 20 + 7 * 10 = 90.
        Ref<VxRect> region = c.regionW < 0 ? nullptr : VxRect::get(c.regionX, 0, c.regionW, 0);
        Ref<VxTileFrames> tiles = VxTileFrames::fromGraphic(g, VxPoint::get(c.tileW, c.tileH), region,
                                                            VxPoint::get(c.spacing, c.spacing));
        EXPECT_EQ(tiles->numRows, c.rows);
        EXPECT_EQ(tiles->numCols, c.cols);
        // Must be fatal, as back() on an empty list is undefined.
        ASSERT_EQ(tiles->get_numFrames(), c.rows * c.cols);
        expectRect(tiles->frames.back()->frame, c.lastX, c.lastY, c.tileW, c.tileH);
        EXPECT_FALSE(tiles->frames.back()->name);
    }
}

TEST_F(VxTileFramesTest, SameCutIsReusedAndHandedObjectsAreRounded) {
    Ref<VxGraphic> g = VxGraphic::fromBitmapData(picture(64, 32));
    Ref<VxPoint> size = VxPoint::get(16.7, 16.2);
    Ref<VxTileFrames> tiles = VxTileFrames::fromGraphic(g, size);
    // The grid keeps the very point it was given and rounds it down in place, so the caller's own
    // object changes from (16.7, 16.2) to (16, 16).
    EXPECT_EQ(tiles->tileSize, size);
    EXPECT_DOUBLE_EQ(size->x, 16);
    EXPECT_DOUBLE_EQ(size->y, 16);
    // The lookup goes by value after rounding: a new point of (16, 16) finds the grid, while a
    // different spacing makes another one.
    EXPECT_EQ(VxTileFrames::fromGraphic(g, VxPoint::get(16, 16)), tiles);
    EXPECT_NE(VxTileFrames::fromGraphic(g, VxPoint::get(16, 16), nullptr, VxPoint::get(1, 0)), tiles);
    EXPECT_EQ(VxTileFrames::fromRectangle(g->bitmap, VxPoint::get(16, 16)), tiles);

    // Tiles are numbered row by row. With 4 columns, (1, 1) is 1 * 4 + 1 = 5.
    EXPECT_EQ(tiles->getByTilePosition(1, 1), tiles->frames[5]);
    // The column is not held to the row's width: (4, 0) is index 4, the first tile of the next
    // row. Null comes only when the index itself falls outside the list, as 8 and -1 do below.
    EXPECT_EQ(tiles->getByTilePosition(4, 0), tiles->frames[4]);
    EXPECT_EQ(tiles->getByTilePosition(0, 2), nullptr);
    EXPECT_EQ(tiles->getByTilePosition(-1, 0), nullptr);
    Ref<VxTileFrames> wide =
        VxTileFrames::fromGraphic(VxGraphic::fromBitmapData(picture(64, 64)), VxPoint::get(16, 16));
    EXPECT_EQ(wide->getByTilePosition(1, 2), wide->frames[9]);
}

// A grid inside an atlas frame covers the frame's untrimmed picture; the grid keeps its own
// copy of the frame's rectangle, so destroying the grid leaves the frame whole.
TEST_F(VxTileFramesTest, GridsInsideAtlasFrames) {
    auto sheet = picture(40, 40);
    Ref<VxGraphic> g = VxGraphic::fromBitmapData(sheet);
    auto atlas = makeRef<VxAtlasFrames>(g.get());
    // The packed rectangle is 30 wide, but the untrimmed picture is 32 wide with the pixels
    // starting at x = 2, so tiles of 8 give 4 columns rather than 3.
    Ref<VxFrame> strip = atlas->addAtlasFrame(VxRect::get(2, 3, 30, 8), VxPoint::get(32, 8),
                                              VxPoint::get(2, 0), String("strip"));
    Ref<VxFrame> other = atlas->addAtlasFrame(VxRect::get(0, 20, 16, 8), VxPoint::get(16, 8),
                                              VxPoint::get(0, 0), String("other"));

    Ref<VxTileFrames> tiles = VxTileFrames::fromFrame(strip, VxPoint::get(8, 8));
    EXPECT_EQ(tiles->numCols, 4);
    EXPECT_EQ(tiles->numRows, 1);
    EXPECT_EQ(tiles->atlasFrame, strip);
    EXPECT_NE(tiles->region, strip->frame);
    EXPECT_EQ(VxTileFrames::fromFrame(strip, VxPoint::get(8, 8)), tiles);
    EXPECT_NE(VxTileFrames::fromFrame(other, VxPoint::get(8, 8)), tiles);

    // The first tile starts with the two trimmed-away columns.
    Ref<BitmapData> first = tiles->frames[0]->paint();
    EXPECT_EQ(first->getPixel32(0, 0), 0u);
    EXPECT_EQ(first->getPixel32(2, 0), sheet->getPixel32(2, 3));
    // Pixel 7 of tile 3 is column 31 of the untrimmed picture. Taking off the offset 2 and adding
    // the strip's x of 2 gives sheet column 31; the row is 3 + 7 = 10.
    EXPECT_EQ(tiles->frames[3]->paint()->getPixel32(7, 7), sheet->getPixel32(31, 10));

    tiles->destroy();
    EXPECT_TRUE(strip->frame);
    // A rectangle back in the pool could be handed out again and overwritten while the strip still
    // uses it.
    EXPECT_FALSE(strip->frame->inPool());
    expectRect(strip->frame, 2, 3, 30, 8);
}

TEST_F(VxTileFramesTest, GridsOfExistingFrames) {
    Ref<VxGraphic> g = VxGraphic::fromBitmapData(picture(128, 32));
    auto atlas = makeRef<VxAtlasFrames>(g.get());
    for (const char* name : {"walk2.png", "walk10.png", "walk1.png", "idle0.png"}) {
        // The frame count so far places each frame right after the last, at 0, 32, 64 and 96.
        Float x = atlas->get_numFrames() * 32;
        atlas->addAtlasFrame(VxRect::get(x, 0, 32, 32), VxPoint::get(32, 32), VxPoint::get(0, 0),
                             String(name));
    }
    Ref<VxTileFrames> walk = VxTileFrames::fromAtlasByPrefix(atlas, "walk");
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->numCols, 3);
    EXPECT_EQ(walk->numRows, 1);
    EXPECT_DOUBLE_EQ(walk->tileSize->x, 32);
    // Frames are ordered by the number in their names, not by the order added. A plain text sort
    // would put walk10 before walk2.
    EXPECT_EQ(*walk->frames[0]->name, "walk1.png");
    EXPECT_EQ(*walk->frames[1]->name, "walk2.png");
    EXPECT_EQ(*walk->frames[2]->name, "walk10.png");
    EXPECT_EQ(walk->frames[0], atlas->getByName("walk1.png"));
    EXPECT_EQ(walk->getByName("walk10.png"), atlas->getByName("walk10.png"));
    EXPECT_EQ(VxTileFrames::fromAtlasByPrefix(atlas, "jump"), nullptr);

    // The grid shares the atlas's frames: destroying it leaves them to the atlas.
    walk->destroy();
    EXPECT_TRUE(atlas->getByName("walk1.png")->frame);

    auto small = makeRef<VxAtlasFrames>(VxGraphic::fromBitmapData(picture(8, 8)).get());
    // Its untrimmed size is 32x32 like the atlas frames, so the size cannot be what rejects it:
    // the frames of one grid must share a graphic.
    Ref<VxFrame> foreign =
        small->addAtlasFrame(VxRect::get(0, 0, 8, 8), VxPoint::get(32, 32), VxPoint::get(0, 0));
    EXPECT_EQ(VxTileFrames::fromFrames({atlas->frames[0], foreign}), nullptr);
    EXPECT_EQ(VxTileFrames::fromFrames({}), nullptr);
    EXPECT_EQ(VxTileFrames::fromFrames({atlas->frames[0], nullptr}), nullptr);
}

TEST_F(VxTileFramesTest, CombinedTileSetsKeepTheirTilesInOrder) {
    auto a = picture(32, 32, 0x10), b = picture(32, 32, 0x20);
    Ref<VxTileFrames> combined = VxTileFrames::combineTileSets({a, b}, VxPoint::get(16, 16));
    ASSERT_TRUE(combined);
    // The column count comes from the square root of the total area: 8 tiles of 256 pixels give
    // 2048, whose root is about 45, and two tiles of 16 fit in that. Eight tiles then need 4 rows.
    EXPECT_EQ(combined->numCols, 2);
    EXPECT_EQ(combined->numRows, 4);
    Ref<VxGraphic> g = combined->parent.lock();
    EXPECT_EQ(g->width, 32);
    EXPECT_EQ(g->height, 64);
    ASSERT_EQ(combined->get_numFrames(), 8);
    // Tile 5 is the second tile of b: its top-left pixel is b's (16, 0).
    expectRect(combined->frames[5]->frame, 16, 32, 16, 16);
    EXPECT_EQ(g->bitmap->getPixel32(16, 32), b->getPixel32(16, 0));
    EXPECT_EQ(g->bitmap->getPixel32(0, 16), a->getPixel32(0, 16));

    // With spacing and borders each tile is framed by copies of its edge.
    Ref<VxTileFrames> spaced =
        VxTileFrames::combineTileSets({a}, VxPoint::get(16, 16), VxPoint::get(2, 2), VxPoint::get(1, 1));
    Ref<VxGraphic> sg = spaced->parent.lock();
    EXPECT_EQ(sg->width, 2 * 18 + 2);
    EXPECT_EQ(sg->bitmap->getPixel32(0, 0), a->getPixel32(0, 0));
    // A bordered tile is 16 + 2 * 1 = 18 wide and the gap is 2, so the second one starts at x = 20
    // with its border, a copy of its first column, and the tile itself starts at 21.
    EXPECT_EQ(sg->bitmap->getPixel32(20, 1), a->getPixel32(16, 0));
    expectRect(spaced->frames[1]->frame, 21, 1, 16, 16);
}

TEST_F(VxTileFramesTest, CombiningNothingGivesNull) {
    EXPECT_EQ(VxTileFrames::combineTileFrames({}), nullptr);
    // A single null bitmap voids the whole combination, even beside a usable one.
    EXPECT_EQ(VxTileFrames::combineTileSets({picture(16, 16), nullptr}, VxPoint::get(16, 16)), nullptr);
    Ref<VxTileFrames> empty =
        VxTileFrames::fromGraphic(VxGraphic::fromBitmapData(picture(8, 8)), VxPoint::get(16, 16));
    // A picture smaller than one tile gives a grid without frames, not null; only combining it
    // gives null.
    EXPECT_EQ(empty->get_numFrames(), 0);
    EXPECT_EQ(VxTileFrames::combineTileFrames({empty}), nullptr);

    // One tile wider than the square root of the area still gets a column.
    Ref<VxTileFrames> wide =
        VxTileFrames::fromGraphic(VxGraphic::fromBitmapData(picture(40, 10)), VxPoint::get(40, 10));
    Ref<VxTileFrames> combined = VxTileFrames::combineTileFrames({wide});
    ASSERT_TRUE(combined);
    // The area is 400 and its root 20, in which a tile of 40 fits zero times, so the count is
    // raised to 1.
    EXPECT_EQ(combined->numCols, 1);
    EXPECT_EQ(combined->numRows, 1);
    EXPECT_EQ(combined->parent.lock()->width, 40);
}

TEST_F(VxTileFramesTest, BorderedCopiesOfSheets) {
    auto source = picture(32, 16);
    Ref<VxTileFrames> tiles = VxTileFrames::fromBitmapAddSpacesAndBorders(
        source, VxPoint::get(16, 16), VxPoint::get(2, 0), VxPoint::get(1, 1));
    ASSERT_TRUE(tiles);
    Ref<VxGraphic> g = tiles->parent.lock();
    // Two tiles of 16, one gap of 2, and a border of 1 on both sides of each tile.
    EXPECT_EQ(g->width, 32 + 2 + 4);
    EXPECT_EQ(g->height, 18);
    ASSERT_EQ(tiles->get_numFrames(), 2);
    expectRect(tiles->frames[0]->frame, 1, 1, 16, 16);
    expectRect(tiles->frames[1]->frame, 21, 1, 16, 16);
    EXPECT_EQ(tiles->numCols, 2);
    EXPECT_EQ(tiles->getByTilePosition(1, 0), tiles->frames[1]);
    // The border must not shift or overwrite the tile: the copy's second tile still equals the
    // source from x = 16.
    EXPECT_EQ(pixelDifference(*tiles->frames[1]->paint(), *crop(*source, 16, 0, 16, 16)), "");
    // Asking again with equal values finds the bordered graphic already made instead of copying
    // the sheet once more.
    EXPECT_EQ(VxTileFrames::fromBitmapAddSpacesAndBorders(source, VxPoint::get(16, 16), VxPoint::get(2, 0),
                                                          VxPoint::get(1, 1))
                  ->parent.lock(),
              g);
    // A path that yields no image gives null rather than an empty grid.
    EXPECT_EQ(VxTileFrames::fromBitmapAddSpacesAndBorders("images/none.png", VxPoint::get(16, 16)), nullptr);
}
