/*
 * Checks pixel helpers that compare, merge, recolour, space out and rotate bitmaps. The inputs are
 * small and either of one colour or coloured by position, so a wrong offset shows as a wrong
 * value. A comparison yields a variant holding a code or a difference bitmap, which is flattened
 * to a number where a code is expected. Merging writes the clipped rectangle and point back to the
 * caller, so the tests check those as well as the pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vexel/util/VxBitmapDataUtil.h"

using namespace vexel;
using platform::BitmapData;
using platform::Point;
using platform::Rectangle;

namespace {

Ref<BitmapData> filled(Int w, Int h, uint32_t argb) { return makeRef<BitmapData>(w, h, true, argb); }

// Each pixel a distinct opaque colour from its position.
Ref<BitmapData> numbered(Int w, Int h) {
    auto b = filled(w, h, 0);
    // x goes into the green byte and y into the blue one, so (3, 2) becomes 0xFF000302. Colours
    // stay distinct as long as both sides are at most 256.
    for (Int y = 0; y < h; ++y)
        for (Int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | uint32_t(x) << 8 | uint32_t(y));
    return b;
}

// A difference bitmap is reported as 999, so a case that expected a code fails with a readable
// number instead of an exception from std::get.
Int code(const VxBitmapDataUtil::CompareResult& r) {
    return std::holds_alternative<Int>(r) ? std::get<Int>(r) : 999;
}

}  // namespace

// [SECTION] compare

TEST(VxBitmapDataUtil, CompareCodes) {
    auto a = filled(2, 2, 0xFF102030);
    struct Case {
        const char* name;
        Ref<BitmapData> first, second;
        Int expected;
    } cases[] = {
        {"same object", a, a, 0},
        {"equal pixels", a, filled(2, 2, 0xFF102030), 0},
        {"taller", a, filled(2, 3, 0), VxBitmapDataUtil::COMPARE_HEIGHTS_DIFFER},
        {"wider", a, filled(3, 2, 0), VxBitmapDataUtil::COMPARE_WIDTHS_DIFFER},
        {"wider and taller: width first", a, filled(3, 3, 0), VxBitmapDataUtil::COMPARE_WIDTHS_DIFFER},
        {"first missing", nullptr, a, VxBitmapDataUtil::COMPARE_FIRST_MISSING},
        {"second missing", a, nullptr, VxBitmapDataUtil::COMPARE_SECOND_MISSING},
        {"both missing", nullptr, nullptr, 0},
    };
    // Two missing bitmaps count as equal, not as either one missing, and a difference in width is
    // reported ahead of one in height.
    for (const Case& c : cases)
        EXPECT_EQ(code(VxBitmapDataUtil::compare(c.first, c.second)), c.expected) << c.name;
}

TEST(VxBitmapDataUtil, CompareDiffersPerChannelOrByAlphaOnly) {
    auto first = filled(3, 1, 0xFF000000);
    auto second = filled(3, 1, 0xFF000000);
    first->setPixel32(0, 0, 0xFF102030);  // colours differ
    second->setPixel32(0, 0, 0xFF203010);
    first->setPixel32(1, 0, 0x80FFFFFF);  // only alpha differs
    second->setPixel32(1, 0, 0xFFFFFFFF);
    auto result = VxBitmapDataUtil::compare(first, second);
    ASSERT_TRUE(std::holds_alternative<Ref<BitmapData>>(result));
    const Ref<BitmapData>& diff = std::get<Ref<BitmapData>>(result);
    // Red is 0x10 − 0x20 + 0x100 = 0xF0, green 0x20 − 0x30 + 0x100 = 0xF0, and blue 0x30 − 0x10 =
    // 0x20. Alpha is full because the colours differ.
    EXPECT_EQ(diff->getPixel32(0, 0), 0xFFF0F020u);  // each channel first − second, + 256 when negative
    // With equal colours the difference moves into the alpha byte, and the colour channels are
    // white.
    EXPECT_EQ(diff->getPixel32(1, 0), 0x81FFFFFFu);
    EXPECT_EQ(diff->getPixel32(2, 0), 0u);  // equal pixels leave the difference empty
    // The first bitmap's alpha is below the second's: 0x80 − 0xFF + 256.
    EXPECT_EQ(VxBitmapDataUtil::getDiff(0x80, 0xFF), 0x81);
}

// [SECTION] merge

TEST(VxBitmapDataUtil, MergeWeightsEachChannel) {
    struct Case {
        Int multiplier;
        uint32_t expected;
    } cases[] = {
        {256, 0xC8C8C8C8u},  // the source
        {0, 0x40404040u},    // the destination
        {128, 0x84848484u},  // (200 × 128 + 64 × 128) / 256
    };
    for (const Case& c : cases) {
        // Merging overwrites the destination and may change the rectangle and point, so each case
        // starts with new ones.
        auto source = filled(4, 4, 0xC8C8C8C8);
        auto dest = filled(4, 4, 0x40404040);
        Rectangle rect(0, 0, 4, 4);
        Point at(0, 0);
        // A multiplier of 256 is full weight for the source, and the destination gets 256 minus
        // it. For 128 the sum is (25600 + 8192) / 256 = 132, which is 0x84.
        VxBitmapDataUtil::merge(source, rect, dest, at, c.multiplier, c.multiplier, c.multiplier,
                                c.multiplier);
        EXPECT_EQ(dest->getPixel32(2, 2), c.expected) << c.multiplier;
    }
    // One multiplier per channel.
    auto dest = filled(1, 1, 0x00000000);
    Rectangle rect(0, 0, 1, 1);
    Point at(0, 0);
    // The multipliers come in the order red, green, blue, alpha. Blue is 255 × 128 / 256, cut to
    // 127 (0x7F), and alpha is 255 × 64 / 256, cut to 63 (0x3F).
    VxBitmapDataUtil::merge(filled(1, 1, 0xFFFFFFFF), rect, dest, at, 256, 0, 128, 64);
    EXPECT_EQ(dest->getPixel32(0, 0), 0x3FFF007Fu);
    // Multipliers outside 0..256 are clamped per channel to 0..255.
    auto clamped = filled(1, 1, 0x00000000);
    VxBitmapDataUtil::merge(filled(1, 1, 0xFFFFFFFF), rect, clamped, at, 300, -100, 256, 256);
    // It is the channel result that is limited: 255 × 300 / 256 gives 298, cut to 255, and the
    // negative product becomes 0. Limiting the multiplier itself to 255 would give 254 for red.
    EXPECT_EQ(clamped->getPixel32(0, 0), 0xFFFF00FFu);
}

TEST(VxBitmapDataUtil, MergeClipsTheCallersRectangleAndPoint) {
    auto source = numbered(10, 10);
    auto dest = filled(10, 10, 0);
    Rectangle rect(-5, 0, 8, 2);
    Point at(1, 1);
    VxBitmapDataUtil::merge(source, rect, dest, at, 256, 256, 256, 256);
    // The rectangle begins 5 pixels left of the source, so its width drops from 8 to 3 and the
    // point moves right by the same 5, from 1 to 6. The pixels that remain land where they would
    // have landed unclipped, in columns 6 to 8; columns 5 and 9 stay empty.
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.width, 3);
    EXPECT_EQ(at.x, 6);
    EXPECT_EQ(dest->getPixel32(6, 1), source->getPixel32(0, 0));
    EXPECT_EQ(dest->getPixel32(8, 2), source->getPixel32(2, 1));
    EXPECT_EQ(dest->getPixel32(5, 1), 0u);
    EXPECT_EQ(dest->getPixel32(9, 1), 0u);

    // A negative point moves the source rectangle instead; a rectangle past the source is cut.
    auto dest2 = filled(10, 10, 0);
    Rectangle rect2(2, 2, 20, 3);
    Point at2(-1, 0);
    VxBitmapDataUtil::merge(source, rect2, dest2, at2, 256, 256, 256, 256);
    // The point at -1 costs the first column, so the rectangle starts at 3, and from there the
    // source has only 10 − 3 = 7 columns left. They fill destination columns 0 to 6.
    EXPECT_EQ(rect2.x, 3);
    EXPECT_EQ(rect2.width, 7);
    EXPECT_EQ(at2.x, 0);
    EXPECT_EQ(dest2->getPixel32(0, 0), source->getPixel32(3, 2));
    EXPECT_EQ(dest2->getPixel32(6, 2), source->getPixel32(9, 4));
    EXPECT_EQ(dest2->getPixel32(7, 0), 0u);

    // Entirely outside either bitmap: nothing changes.
    for (auto [r, p] : {std::pair{Rectangle(0, 0, 4, 4), Point(10, 0)},
                        {Rectangle(10, 0, 4, 4), Point(0, 0)},
                        {Rectangle(-4, 0, 4, 4), Point(0, 0)},
                        {Rectangle(0, 0, 4, 4), Point(-4, 0)}}) {
        auto untouched = filled(10, 10, 0x11111111);
        // Each pair misses by exactly its own width or starts right at the far edge, so clipping
        // leaves no column. The binding copies r and p, which merge needs because it writes to
        // them.
        VxBitmapDataUtil::merge(source, r, untouched, p, 256, 256, 256, 256);
        EXPECT_EQ(code(VxBitmapDataUtil::compare(untouched, filled(10, 10, 0x11111111))), 0);
    }
}

// [SECTION] replaceColor

TEST(VxBitmapDataUtil, ReplaceColorTellsWhetherAndWhereItChanged) {
    auto b = filled(4, 3, 0xFF000000);
    // Without a request for positions, an empty optional means that nothing matched. With one, the
    // optional is filled even then, and the empty list carries that answer, so callers must not
    // rely on has_value alone.
    EXPECT_FALSE(VxBitmapDataUtil::replaceColor(b, 0xFFFF0000, 0xFF00FF00).has_value());
    auto none = VxBitmapDataUtil::replaceColor(b, 0xFFFF0000, 0xFF00FF00, true);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());

    b->setPixel32(1, 0, 0xFFFF0000);
    b->setPixel32(3, 2, 0xFFFF0000);
    b->setPixel32(2, 2, 0x7FFF0000);  // not all 32 bits equal
    auto changed = VxBitmapDataUtil::replaceColor(b, 0xFFFF0000, 0xFF00FF00);
    ASSERT_TRUE(changed.has_value());
    // Pixels did change, but their positions were not asked for, so the list is empty while the
    // optional has a value.
    EXPECT_TRUE(changed->empty());
    EXPECT_EQ(b->getPixel32(1, 0), 0xFF00FF00u);
    EXPECT_EQ(b->getPixel32(2, 2), 0x7FFF0000u);

    auto positions = VxBitmapDataUtil::replaceColor(b, 0xFF00FF00, 0xFF0000FF, true);
    ASSERT_EQ(positions->size(), 2u);
    EXPECT_EQ((*positions)[0]->x, 1);  // rows top to bottom
    EXPECT_EQ((*positions)[1]->y, 2);

    // Inside an area only.
    auto c = filled(4, 4, 0xFFFFFFFF);
    // The area covers 1 and 2 in both directions, so (0, 0) and (3, 3) lie just outside its
    // corners.
    auto area = makeRef<VxRect>(1, 1, 2, 2);
    VxBitmapDataUtil::replaceColor(c, 0xFFFFFFFF, 0, false, area);
    EXPECT_EQ(c->getPixel32(1, 1), 0u);
    EXPECT_EQ(c->getPixel32(2, 2), 0u);
    EXPECT_EQ(c->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(c->getPixel32(3, 3), 0xFFFFFFFFu);
}

// [SECTION] Spaces, borders and rotations

TEST(VxBitmapDataUtil, AddSpacesAndBordersSeparatesFramesAndRepeatsTheirEdges) {
    auto sheet = numbered(32, 16);
    auto frame = makeRef<VxPoint>(16, 16);
    auto spacing = makeRef<VxPoint>(2, 2);
    auto border = makeRef<VxPoint>(1, 1);
    auto result = VxBitmapDataUtil::addSpacesAndBorders(sheet, frame, spacing, border);
    // The width is two frames of 16 with a border of 1 on both sides, plus one gap: 2 × 18 + 2 =
    // 38. A single row needs no gap, so the height is 18.
    ASSERT_EQ(result->get_width(), 38);
    ASSERT_EQ(result->get_height(), 18);
    EXPECT_EQ(result->getPixel32(1, 1), sheet->getPixel32(0, 0));
    // The second frame starts at 21: first border 1, frame 16, border 1, gap 2, and its own border
    // 1.
    EXPECT_EQ(result->getPixel32(21, 1), sheet->getPixel32(16, 0));  // the second frame
    EXPECT_EQ(result->getPixel32(36, 16), sheet->getPixel32(31, 15));
    // Borders repeat the frame's outer pixels, corners included; the spacing stays empty.
    EXPECT_EQ(result->getPixel32(0, 5), sheet->getPixel32(0, 4));
    EXPECT_EQ(result->getPixel32(17, 5), sheet->getPixel32(15, 4));
    EXPECT_EQ(result->getPixel32(20, 5), sheet->getPixel32(16, 4));
    EXPECT_EQ(result->getPixel32(0, 0), sheet->getPixel32(0, 0));
    EXPECT_EQ(result->getPixel32(37, 17), sheet->getPixel32(31, 15));
    EXPECT_EQ(result->getPixel32(18, 5), 0u);
    EXPECT_EQ(result->getPixel32(19, 5), 0u);
}

TEST(VxBitmapDataUtil, GenerateRotationsLaysOutOneCellPerTurn) {
    // A 10 by 20 bar: at 90 degrees it lies across its cell.
    auto brush = filled(10, 20, 0xFFFF0000);
    auto sheet = VxBitmapDataUtil::generateRotations(brush);
    // A cell is as wide as the brush's longer side, so the bar fits at any quarter turn. Upright,
    // it covers columns 5 to 14 of its cell, which leaves x = 2 empty.
    ASSERT_EQ(sheet->get_width(), 80);   // 4 columns of 20
    ASSERT_EQ(sheet->get_height(), 80);  // 4 rows
    // Cell 0 (0 degrees) is upright, cell 4 (90 degrees) is lying: row 1, column 0.
    EXPECT_EQ(sheet->getPixel32(10, 2) >> 24, 0xFFu);
    EXPECT_EQ(sheet->getPixel32(2, 10) >> 24, 0u);
    // Cell 4 begins at y = 20, and the lying bar covers rows 25 to 34, so row 22 is empty and row
    // 30 is filled across.
    EXPECT_EQ(sheet->getPixel32(10, 22) >> 24, 0u);
    EXPECT_EQ(sheet->getPixel32(2, 30) >> 24, 0xFFu);

    // 10 turns: 3 rows of 4 cells, and the auto buffer widens the cells by half.
    auto buffered = VxBitmapDataUtil::generateRotations(brush, 10, false, true);
    // The cell grows from 20 to 30. Ten turns in 4 columns need a third row that is only half
    // used.
    EXPECT_EQ(buffered->get_width(), 4 * 30);
    EXPECT_EQ(buffered->get_height(), 3 * 30);
}
