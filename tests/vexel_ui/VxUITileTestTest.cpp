/*
 * Checks a board that draws one pixel for each tile and scales that small picture up to the tile
 * size. The scale follows from the smaller tile side, which can be floored to an even number and
 * to a multiple of a base size. Boards with equal counts and colours share one graphic, whatever
 * their tile sizes. Patterns are compared as strings made from the pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "UITestSupport.h"
#include "vexel/addons/ui/VxUITileTest.h"

namespace vexel::test {
namespace {

// Both colours are opaque, because pixels are read and compared together with their alpha.
constexpr uint32_t A = 0xFF808080u;
constexpr uint32_t B = 0xFFC4C4C4u;

// The picture's cells, row by row: 'b' where the second colour is, '.' for the first.
std::string cells(VxUITileTest& board) {
    // Rows are separated by a slash with none at the end, so 3 by 2 reads b.b/.b. in full. Any
    // pixel that is not exactly B counts as the first colour.
    std::string s;
    const Ref<platform::BitmapData> px = board.get_pixels();
    for (Int y = 0; y < px->get_height(); ++y) {
        if (y) s += '/';
        for (Int x = 0; x < px->get_width(); ++x) s += px->getPixel32(x, y) == B ? 'b' : '.';
    }
    return s;
}

class UITileTestTest : public UITest {};

TEST_F(UITileTestTest, OnePixelPerTileScaledByTheTileSize) {
    auto board = makeRef<VxUITileTest>(7, 9, 16, 10, 4, 3, VxColor(A), VxColor(B));
    EXPECT_EQ(board->get_pixels()->get_width(), 4);
    EXPECT_EQ(board->get_pixels()->get_height(), 3);
    EXPECT_DOUBLE_EQ(board->scale->x, 10) << "min(16, 10)";
    EXPECT_DOUBLE_EQ(board->scale->y, 10);
    EXPECT_DOUBLE_EQ(board->width, 40);
    EXPECT_DOUBLE_EQ(board->height, 30);
    EXPECT_DOUBLE_EQ(board->x, 7);
    EXPECT_EQ(board->get_widthInTiles(), 4);
    EXPECT_EQ(board->get_heightInTiles(), 3);
    // The tile width keeps the 16 it was given, although tiles are drawn 10 wide.
    EXPECT_EQ(board->tileWidth, 16);

    // Any size rebuilds the same board.
    board->resize(500, 3);
    EXPECT_DOUBLE_EQ(board->width, 40);
    EXPECT_DOUBLE_EQ(board->height, 30);

    // Even sizes and multiples of a base size.
    auto even = makeRef<VxUITileTest>(0, 0, 16, 11, 4, 3, VxColor(A), VxColor(B), true);
    EXPECT_DOUBLE_EQ(even->scale->x, 10) << "11 floored to even";
    even->baseTileSize = 4;
    EXPECT_DOUBLE_EQ(even->scale->x, 10) << "takes effect at the next build";
    even->resize(0, 0);
    // The even size 10 now drops to 8, the nearest multiple of 4 below it. The zeros passed to
    // resize() do not matter; the call just rebuilds the board.
    EXPECT_DOUBLE_EQ(even->scale->x, 8);
    // The answer is the size of one tile that fits the area, not the size of the board: 100 / 4 =
    // 25 and 100 / 3 = 33.
    Ref<VxPoint> size = even->constrain(100, 100);
    EXPECT_DOUBLE_EQ(size->x, 24) << "min(25, 33) floored to even, then to a multiple of 4";
    EXPECT_DOUBLE_EQ(size->y, 24);
    EXPECT_EQ(VxClass::of(*board).name(), "vexel.addons.ui.VxUITileTest");
}

TEST_F(UITileTestTest, ThePatternIsACheckerboardOnlyForAnOddSumOfCounts) {
    // With an even sum of counts each row has a single colour and the colours alternate by row: 2
    // by 2 reads bb/.. and 5 by 1, with the sum 6, bbbbb. In both kinds the top left cell has the
    // second colour.
    struct Case {
        Int wide, tall;
        const char* cells;
    } cases[] = {
        {4, 3, "b.b./.b.b/b.b."}, {3, 2, "b.b/.b."}, {2, 2, "bb/.."},
        {3, 3, "bbb/.../bbb"},    {1, 1, "b"},       {5, 1, "bbbbb"},
    };
    for (const Case& c : cases) {
        auto board = makeRef<VxUITileTest>(0, 0, 4, 4, c.wide, c.tall, VxColor(A), VxColor(B));
        EXPECT_EQ(cells(*board), c.cells) << c.wide << " by " << c.tall;
    }
    // The default colours have no alpha, as given.
    auto plain = makeRef<VxUITileTest>(0, 0, 4, 4, 2, 2);
    // This pixel is in the second row, which has the first colour on a 2 by 2 board.
    EXPECT_EQ(plain->get_pixels()->getPixel32(0, 1), 0x00808080u);
}

TEST_F(UITileTestTest, ZeroAndNegativeCountsAndSizesMakeAnEmptyBoard) {
    // The picture keeps at least one pixel a side, so -4 by 2 tiles give 1 by 2. The scale is 0 as
    // soon as a count or a tile side is not positive: min(-8, 10) is -8 and ends up as 0.
    struct Case {
        Int tileW, tileH, wide, tall;
        Float size;
        Int pictureW, pictureH;
    } cases[] = {
        {16, 16, 0, 3, 0, 1, 3},  {16, 16, 3, 0, 0, 3, 1}, {16, 16, 0, 0, 0, 1, 1},
        {16, 16, -4, 2, 0, 1, 2}, {0, 0, 2, 2, 0, 2, 2},   {-8, 10, 2, 2, 0, 2, 2},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.tileW) + "x" + std::to_string(c.tileH) + " tiles, " +
                                 std::to_string(c.wide) + " by " + std::to_string(c.tall);
        auto board = makeRef<VxUITileTest>(0, 0, c.tileW, c.tileH, c.wide, c.tall, VxColor(A), VxColor(B));
        EXPECT_DOUBLE_EQ(board->scale->x, c.size) << what;
        EXPECT_DOUBLE_EQ(board->width, 0) << what;
        EXPECT_DOUBLE_EQ(board->height, 0) << what;
        EXPECT_EQ(board->get_pixels()->get_width(), c.pictureW) << what;
        EXPECT_EQ(board->get_pixels()->get_height(), c.pictureH) << what;
        // The fit depends on the counts and not on the board's own tile size, so a 2 by 2 board
        // with tiles of size 0 still answers 100 / 2 = 50.
        EXPECT_DOUBLE_EQ(board->constrain(100, 100)->x, c.wide > 0 && c.tall > 0 ? 50 : 0) << what;
        board->resize(10, 10);
    }
    // Counts past the largest picture are drawn cut to it, with a trace line.
    TraceCapture traces;
    auto huge = makeRef<VxUITileTest>(0, 0, 1, 1, 100000, 2, VxColor(A), VxColor(B));
    EXPECT_EQ(huge->get_pixels()->get_width(), VxUITileTest::MAX_BOARD_SIDE);
    // The board still reports the count it was asked for; only the picture is cut.
    EXPECT_EQ(huge->get_widthInTiles(), 100000);
    ASSERT_EQ(traces.lines.size(), 1u);
    EXPECT_NE(traces.lines[0].find("100000 by 2"), String::npos);
}

TEST_F(UITileTestTest, EqualBoardsShareAPictureThatNoPlainSpritePaintsOver) {
    // This picture has the boards' 3 by 2 size and their first colour, and it is made before them.
    // If a board took it over, the pattern would turn its top left pixel into B, which the last
    // check would catch.
    auto grey = makeRef<VxSprite>();
    grey->makeGraphic(3, 2, A);
    auto first = makeRef<VxUITileTest>(0, 0, 5, 5, 3, 2, VxColor(A), VxColor(B));
    auto same = makeRef<VxUITileTest>(0, 0, 9, 9, 3, 2, VxColor(A), VxColor(B));
    auto red = makeRef<VxUITileTest>(0, 0, 5, 5, 3, 2, VxColor(A), VxColor(0xFFFF0000u));
    // The tile sizes 5 and 9 differ, but they affect only the scale and not the picture.
    EXPECT_EQ(first->get_graphic(), same->get_graphic());
    EXPECT_NE(first->get_graphic(), red->get_graphic());
    EXPECT_EQ(cells(*first), "b.b/.b.");
    EXPECT_EQ(red->get_pixels()->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(grey->get_pixels()->getPixel32(0, 0), A)
        << "a plain picture of the same size and colour stays plain";
}

}  // namespace
}  // namespace vexel::test
