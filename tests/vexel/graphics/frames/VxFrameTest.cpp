/*
 * Checks one frame of a packed sheet: its texture coordinates, its drawing matrices, painting it
 * back into an upright picture, and cutting, copying, sorting and destroying it. Most pixel tests
 * start from packTrimmed, which builds a picture, trims it, optionally turns it, packs it into a
 * sheet and registers the frame through a collection. The painted result is then compared with the
 * picture as it should look after trimming. The matrix and clipping tests use frameOf instead,
 * which sets the geometry by hand and then caches the matrices. Expected matrices are written as
 * a, b, c, d, tx, ty, mapping x to a*x + c*y + tx and y to b*x + d*y + ty.
 */
#include "vexel/graphics/frames/VxFrame.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vexel/graphics/GraphicsTestUtil.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFramesCollection.h"

using namespace vexel;
using namespace vexel::test;
using platform::BitmapData;

namespace {

// The caller passes a label because the checks run in loops, where a failing line alone does not
// tell which case broke. The small tolerance absorbs rounding from rotated matrices.
void expectMatrix(const platform::Matrix& m, std::array<Float, 6> want, const std::string& what) {
    EXPECT_NEAR(m.a, want[0], 1e-9) << what;
    EXPECT_NEAR(m.b, want[1], 1e-9) << what;
    EXPECT_NEAR(m.c, want[2], 1e-9) << what;
    EXPECT_NEAR(m.d, want[3], 1e-9) << what;
    EXPECT_NEAR(m.tx, want[4], 1e-9) << what;
    EXPECT_NEAR(m.ty, want[5], 1e-9) << what;
}

// The ASSERT keeps a null rectangle from being dereferenced, but it leaves only this helper; the
// calling test goes on.
void expectRect(const Ref<VxRect>& r, Float x, Float y, Float w, Float h) {
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->x, x);
    EXPECT_DOUBLE_EQ(r->y, y);
    EXPECT_DOUBLE_EQ(r->width, w);
    EXPECT_DOUBLE_EQ(r->height, h);
}

// Offset and source size are written straight into the frame's own points, so cacheFrameMatrix has
// to come last; matrices cached before those writes would hold the old offset.
Ref<VxFrame> frameOf(const Ref<VxGraphic>& g, Float fx, Float fy, Float fw, Float fh, Float ox, Float oy,
                     Float sw, Float sh, Int angle = 0) {
    auto f = makeRef<VxFrame>(g, angle);
    f->set_frame(VxRect::get(fx, fy, fw, fh));
    f->offset->set(ox, oy);
    f->sourceSize->set(sw, sh);
    f->cacheFrameMatrix();
    return f;
}

// The picture the tools start from, how it was trimmed, and the sheet it was packed into.
struct Packed {
    Ref<BitmapData> original;
    Ref<VxGraphic> sheet;
    Ref<VxFrame> frame;
    Ref<BitmapData> expected;  // the original with the trimmed-away pixels transparent
};

// A 10 by 14 picture trimmed to (1, 2, 7, 11) and stored at (3, 5) of a 32 by 32 sheet:
// upright, turned clockwise (drawn back with -90) or counter-clockwise (drawn back with +90).
Packed packTrimmed(Int angle) {
    Packed p;
    p.original = picture(10, 14);
    Ref<BitmapData> trimmed = crop(*p.original, 1, 2, 7, 11);
    // The pixels are stored turned the opposite way to the frame's angle, so that drawing with
    // that angle brings them upright. A turned 7 by 11 area is stored as 11 by 7.
    Ref<BitmapData> stored = angle == FrameAngle::ANGLE_COUNTERCLOCKWISE ? turnedClockwise(*trimmed)
                             : angle == FrameAngle::ANGLE_CLOCKWISE      ? turnedCounterClockwise(*trimmed)
                                                                         : trimmed;
    // The sheet is filled with opaque green, so a read that strays outside the stored area brings
    // in a foreign color instead of harmless transparency.
    auto sheet = makeRef<BitmapData>(32, 32, true, 0xFF00FF00);
    sheet->copyPixels(stored.get(), stored->get_rect(), platform::Point(3, 5));
    p.sheet = VxGraphic::createGraphic(sheet, std::nullopt, false, false);
    auto collection = makeRef<VxFramesCollection>(p.sheet.get());
    // The region uses the stored, possibly turned size, while the source size (10, 14) and the
    // offset (1, 2) stay in upright picture coordinates.
    p.frame = collection->addAtlasFrame(VxRect::get(3, 5, stored->get_width(), stored->get_height()),
                                        VxPoint::get(10, 14), VxPoint::get(1, 2), String("f"), angle);
    // Built from the trimmed pixels at their offset, without going through the frame code, so it
    // can serve as an independent reference.
    p.expected = makeRef<BitmapData>(10, 14, true, 0);
    p.expected->copyPixels(trimmed.get(), trimmed->get_rect(), platform::Point(1, 2));
    return p;
}

const Int kAngles[] = {FrameAngle::ANGLE_NONE, FrameAngle::ANGLE_CLOCKWISE,
                       FrameAngle::ANGLE_COUNTERCLOCKWISE};

}  // namespace

class VxFrameTest : public GraphicsTest {};

// The width and height of uv hold the right and bottom edges, not sizes: for the region (64, 32,
// 64, 32) in 256 by 128, the right edge is (64 + 64) / 256 = 0.5 and the bottom edge (32 + 32) /
// 128 = 0.5.
TEST_F(VxFrameTest, UvIsTheFrameOverTheParentSize) {
    auto g = VxGraphic::createGraphic(makeRef<BitmapData>(256, 128, true, 0), std::nullopt, false, false);
    auto f = makeRef<VxFrame>(g);
    f->set_frame(VxRect::get(0, 0, 256, 128));
    expectRect(f->uv, 0, 0, 1, 1);
    f->set_frame(VxRect::get(64, 32, 64, 32));
    expectRect(f->uv, 0.25, 0.25, 0.5, 0.5);
    // Clearing the region drops the rectangle but leaves the last uv values in place, so uv alone
    // does not tell whether a frame has a region.
    f->set_frame(nullptr);
    EXPECT_FALSE(f->frame);
    expectRect(f->uv, 0.25, 0.25, 0.5, 0.5);
}

// The blit matrix starts from sheet coordinates and so also removes the region's position; the
// tile matrix starts from the region's own corner. At 90 degrees the tile matrix gives x' = -y +
// 10 + 3 and y' = x + 4. The blit matrix first takes off (5, 6), which turns the moves into 6 + 10
// + 3 = 19 and 4 - 5 = -1.
TEST_F(VxFrameTest, CachedMatricesPerAngle) {
    auto g = VxGraphic::createGraphic(makeRef<BitmapData>(64, 64, true, 0), std::nullopt, false, false);
    const Float fx = 5, fy = 6, fw = 20, fh = 10, ox = 3, oy = 4;
    struct Case {
        Int angle;
        std::array<Float, 6> blit, tile;
    } cases[] = {
        {0, {1, 0, 0, 1, ox - fx, oy - fy}, {1, 0, 0, 1, ox, oy}},
        {90, {0, 1, -1, 0, fy + fh + ox, oy - fx}, {0, 1, -1, 0, fh + ox, oy}},
        {-90, {0, -1, 1, 0, ox - fy, fx + fw + oy}, {0, -1, 1, 0, ox, fw + oy}},
    };
    for (const Case& c : cases) {
        auto f = frameOf(g, fx, fy, fw, fh, ox, oy, 30, 24, c.angle);
        platform::Matrix m;
        // Both caches list their six values in the order setTo takes them, so they can be passed
        // through by index.
        const auto& b = *f->blitMatrix;
        const auto& t = *f->tileMatrix;
        expectMatrix(m.setTo(b[0], b[1], b[2], b[3], b[4], b[5]), c.blit, "blit " + std::to_string(c.angle));
        expectMatrix(m.setTo(t[0], t[1], t[2], t[3], t[4], t[5]), c.tile, "tile " + std::to_string(c.angle));
    }
}

// A mirror replaces x by w - x, or y by h - y, after the frame's own turn and offset. At 90
// degrees, x' = -y + 13 becomes 30 - (-y + 13) = y + 17, which is w - fh - ox. The mirror axis is
// thus the middle of the full source box, not of the trimmed pixels.
TEST_F(VxFrameTest, PrepareMatrixMirrorsInsideTheSourceBox) {
    auto g = VxGraphic::createGraphic(makeRef<BitmapData>(64, 64, true, 0), std::nullopt, false, false);
    // The source size is truncated for the mirror moves.
    const Float fw = 20, fh = 10, ox = 3, oy = 4, w = 30, h = 24;
    struct Case {
        Int angle;
        bool mx, my;
        std::array<Float, 6> want;
    } cases[] = {
        {0, false, false, {1, 0, 0, 1, ox, oy}},
        {0, true, false, {-1, 0, 0, 1, w - ox, oy}},
        {0, false, true, {1, 0, 0, -1, ox, h - oy}},
        {0, true, true, {-1, 0, 0, -1, w - ox, h - oy}},
        {90, false, false, {0, 1, -1, 0, fh + ox, oy}},
        {90, true, false, {0, 1, 1, 0, w - fh - ox, oy}},
        {90, false, true, {0, -1, -1, 0, fh + ox, h - oy}},
        {90, true, true, {0, -1, 1, 0, w - fh - ox, h - oy}},
        {-90, false, false, {0, -1, 1, 0, ox, fw + oy}},
        {-90, true, false, {0, -1, -1, 0, w - ox, fw + oy}},
        {-90, false, true, {0, 1, 1, 0, ox, h - fw - oy}},
        {-90, true, true, {0, 1, -1, 0, w - ox, h - fw - oy}},
    };
    for (const Case& c : cases) {
        // The fractional size 30.7 by 24.9 must act as 30 by 24; using it as given would shift the
        // mirrored moves by 0.7 and 0.9.
        auto f = frameOf(g, 5, 6, fw, fh, ox, oy, 30.7, 24.9, c.angle);
        // The matrix starts with nines so that an element prepareMatrix fails to overwrite shows
        // up in the comparison.
        VxMatrix m(9, 9, 9, 9, 9, 9);
        f->prepareMatrix(m, 0, c.mx, c.my);
        expectMatrix(
            m, c.want,
            "angle " + std::to_string(c.angle) + " mirror " + std::to_string(c.mx) + std::to_string(c.my));
    }

    // A frame stored mirrored is drawn un-mirrored unless the caller asks for the same mirror.
    auto mirrored = frameOf(g, 0, 0, 20, 10, 3, 4, 20, 10);
    mirrored->flipX = true;
    VxMatrix m;
    expectMatrix(mirrored->prepareMatrix(m, 0, true), {1, 0, 0, 1, 3, 4}, "stored mirror, same request");
    // The stored flip and the request differ here, so a mirror is applied: the x move is 20 - 3 =
    // 17. When both are set, as above, they cancel out.
    expectMatrix(mirrored->prepareMatrix(m, 0, false), {-1, 0, 0, 1, 17, 4}, "stored mirror, plain request");
}

// With blitting, caching leaves the tile matrix unset and prepareMatrix resets its argument to the
// identity, whatever angle or mirror is asked for. The render method must be switched before
// frameOf, because that is where the matrices are cached.
TEST_F(VxFrameTest, BlitRenderingDrawsWithTheIdentity) {
    VxG::renderMethod = VxRenderMethod::BLITTING;
    auto g = VxGraphic::createGraphic(makeRef<BitmapData>(64, 64, true, 0), std::nullopt, false, false);
    auto f = frameOf(g, 5, 6, 20, 10, 3, 4, 30, 24, 90);
    EXPECT_FALSE(f->tileMatrix);
    VxMatrix m(2, 3, 4, 5, 6, 7);
    expectMatrix(f->prepareMatrix(m, 90, true, true), {1, 0, 0, 1, 0, 0}, "blit");
    // The render method is static state that outlives the local objects, so it is set back to tile
    // drawing. The checks above are non-fatal, so a failed one still reaches this line.
    VxG::renderMethod = VxRenderMethod::DRAW_TILES;
}

// Painting puts the trimmed, possibly turned pixels back into the upright picture; the tile
// matrix takes each stored pixel to the same place, which is what batched drawing relies on.
TEST_F(VxFrameTest, PaintAndTileMatrixRestoreTheUprightPicture) {
    for (Int angle : kAngles) {
        SCOPED_TRACE("angle " + std::to_string(angle));
        Packed p = packTrimmed(angle);
        Ref<BitmapData> painted = p.frame->paint();
        EXPECT_EQ(pixelDifference(*painted, *p.expected), "");

        const VxRect& r = *p.frame->frame;
        const auto& t = *p.frame->tileMatrix;
        for (Int sy = 0; sy < r.height; ++sy) {
            for (Int sx = 0; sx < r.width; ++sx) {
                // Pixel centers are mapped, not corners, because a turned corner lands on the
                // neighboring pixel. For the clockwise frame, 11 by 7 at offset (1, 2), stored
                // pixel (0, 0) has x' = -0.5 + 7 + 1 = 7.5 and y' = 0.5 + 2 = 2.5, so it belongs
                // to picture pixel (7, 2). The corner would have given x = 8, outside the trimmed
                // area.
                Float cx = sx + 0.5, cy = sy + 0.5;
                Int u = num::floorInt(t[0] * cx + t[2] * cy + t[4]);
                Int v = num::floorInt(t[1] * cx + t[3] * cy + t[5]);
                // Comparing with the untrimmed original works since stored pixels map only into
                // the area that was kept.
                ASSERT_EQ(p.sheet->bitmap->getPixel32(num::toInt(r.x) + sx, num::toInt(r.y) + sy),
                          p.original->getPixel32(u, v))
                    << "stored pixel " << sx << "," << sy;
            }
        }
    }
}

TEST_F(VxFrameTest, PaintIntoABitmapClearsOrMerges) {
    Packed p = packTrimmed(FrameAngle::ANGLE_NONE);
    const platform::Point at(2, 3);

    // Without merging, the whole 10 by 14 source box at (2, 3) is replaced, including its trimmed
    // margin, which turns transparent. That box covers x from 2 to 11 and y from 3 to 16; the red
    // outside it must survive.
    auto target = makeRef<BitmapData>(20, 20, true, 0xFFFF0000);
    p.frame->paint(target, &at);
    for (Int y = 0; y < 20; ++y) {
        for (Int x = 0; x < 20; ++x) {
            bool inside = x >= 2 && x < 12 && y >= 3 && y < 17;
            uint32_t want = inside ? p.expected->getPixel32(x - 2, y - 3) : 0xFFFF0000;
            ASSERT_EQ(target->getPixel32(x, y), want) << x << "," << y;
        }
    }

    // Merging keeps what lies under transparent pixels and blends the others over it.
    p.sheet->bitmap->setPixel32(3, 5, 0x80FFFFFF);
    // Sheet pixel (3, 5) is the first stored pixel, now half transparent. It sits at (1, 2) in the
    // picture and so lands at (3, 5) in the target, once the paint position (2, 3) is added.
    auto merged = makeRef<BitmapData>(20, 20, true, 0xFFFF0000);
    p.frame->paint(merged, &at, true);
    EXPECT_EQ(merged->getPixel32(2, 3), 0xFFFF0000u);  // trimmed away
    EXPECT_EQ(merged->getPixel32(2 + 1 + 1, 3 + 2 + 1), p.expected->getPixel32(2, 3));
    uint32_t blended = merged->getPixel32(2 + 1, 3 + 2);
    // The result stays opaque because the red below is opaque. Red has no green, so the green
    // channel shows the white's share alone: about half of 255, or 0x80, give or take one for
    // rounding.
    EXPECT_EQ(blended >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>(blended >> 8 & 0xFF), 0x80, 1);  // half white over red
}

TEST_F(VxFrameTest, PaintRotatedAndFlippedTurnsThePicture) {
    Packed p = packTrimmed(FrameAngle::ANGLE_COUNTERCLOCKWISE);
    // The requested turn comes on top of the one that restores the stored pixels, so the result is
    // the upright picture turned, not the sheet pixels turned. Passing no bitmap makes the call
    // return a new one.
    Ref<BitmapData> turned = p.frame->paintRotatedAndFlipped(nullptr, nullptr, 90);
    EXPECT_EQ(pixelDifference(*turned, *turnedClockwise(*p.expected)), "");
    Ref<BitmapData> back = p.frame->paintRotatedAndFlipped(nullptr, nullptr, -90);
    EXPECT_EQ(pixelDifference(*back, *turnedCounterClockwise(*p.expected)), "");

    Ref<BitmapData> mirrored = p.frame->paintRotatedAndFlipped(nullptr, nullptr, 0, true);
    // In a picture 10 wide, column x of the mirrored result comes from column 9 - x, trimmed
    // margin included.
    for (Int y = 0; y < 14; ++y)
        for (Int x = 0; x < 10; ++x) ASSERT_EQ(mirrored->getPixel32(x, y), p.expected->getPixel32(9 - x, y));

    auto g = VxGraphic::createGraphic(makeRef<BitmapData>(64, 64, true, 0), std::nullopt, false, false);
    // A quarter turn swaps the sides of the new bitmap: a 30 by 20 source gives 20 by 30.
    Ref<BitmapData> sized =
        frameOf(g, 0, 0, 30, 20, 0, 0, 30, 20)->paintRotatedAndFlipped(nullptr, nullptr, 90);
    EXPECT_EQ(sized->get_width(), 20);
    EXPECT_EQ(sized->get_height(), 30);
}

// An empty frame has a source size but no pixels, and painting it still clears that size. For 6 by
// 4 the last cleared pixel is (5, 3), while (6, 3) keeps its red.
TEST_F(VxFrameTest, EmptyFramesPaintNothingAndStayEmpty) {
    auto g = VxGraphic::createGraphic(picture(16, 16), std::nullopt, false, false);
    Ref<VxFrame> empty = g->getEmptyFrame(VxPoint::weak(6, 4));
    auto target = makeRef<BitmapData>(8, 8, true, 0xFFFF0000);
    empty->paint(target);
    EXPECT_EQ(target->getPixel32(5, 3), 0u);
    EXPECT_EQ(target->getPixel32(6, 3), 0xFFFF0000u);
    Ref<BitmapData> fresh = empty->paint();
    EXPECT_EQ(fresh->get_width(), 6);
    EXPECT_EQ(fresh->getPixel32(0, 0), 0u);

    Ref<VxFrame> clipped = empty->clipTo(VxRect::get(0, 0, 2, 2));
    // Clipping an empty frame keeps its full source size of 6 and does not shrink it to the clip's
    // 2.
    EXPECT_EQ(clipped->type, FrameKind::FRAME_EMPTY);
    EXPECT_FALSE(clipped->frame);
    EXPECT_DOUBLE_EQ(clipped->sourceSize->x, 6);
}

TEST_F(VxFrameTest, ClipToCutsTheUprightPicture) {
    auto g = VxGraphic::createGraphic(picture(64, 64), std::nullopt, false, false);
    auto f = frameOf(g, 0, 0, 20, 20, 10, 0, 30, 20);
    f->name = "walk";
    // The stored 20 by 20 pixels sit at x 10 to 30 of a 30 by 20 picture. The clip (8, 0, 10, 10)
    // spans x 8 to 18, so 8 columns remain from region x 0, with the offset still 10. The clip
    // (15, 5, 100, 100) cuts 5 pixels from the left and top, leaving 15 by 15 at offset (15, 5).
    // The first and last clips miss the pixels altogether.
    struct Case {
        Float x, y, w, h;
        bool empty;
        Float fx, fy, fw, fh, ox, oy;
    } cases[] = {
        {0, 0, 5, 5, true, 0, 0, 0, 0, 0, 0},
        {8, 0, 10, 10, false, 0, 0, 8, 10, 10, 0},
        {15, 5, 100, 100, false, 5, 5, 15, 15, 15, 5},
        {40, 0, 5, 5, true, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Ref<VxRect> clip = VxRect::get(c.x, c.y, c.w, c.h);
        Ref<VxFrame> out = f->clipTo(clip);
        EXPECT_EQ(out->type, c.empty ? FrameKind::FRAME_EMPTY : FrameKind::FRAME_REGULAR);
        // A regular frame clipped to nothing gets a zero rectangle, unlike a clipped empty frame,
        // whose rectangle stays null.
        expectRect(out->frame, c.fx, c.fy, c.fw, c.fh);
        EXPECT_DOUBLE_EQ(out->offset->x, c.ox);
        EXPECT_DOUBLE_EQ(out->offset->y, c.oy);
        EXPECT_DOUBLE_EQ(out->sourceSize->x, 30);
        EXPECT_DOUBLE_EQ(out->sourceSize->y, 20);
        EXPECT_EQ(out->name, std::optional<String>("walk"));
        // The caller's clip rectangle must come back unchanged, so clipTo may not use it as
        // scratch space.
        expectRect(clip, c.x, c.y, c.w, c.h);
    }
}

// A clipped copy of a turned, trimmed frame paints exactly the clipped part of the picture.
TEST_F(VxFrameTest, ClipToAndSubFrameToKeepThePixelsOfTurnedFrames) {
    for (Int angle : kAngles) {
        SCOPED_TRACE("angle " + std::to_string(angle));
        Packed p = packTrimmed(angle);
        Ref<VxFrame> clipped = p.frame->clipTo(VxRect::get(3, 4, 5, 6));
        Ref<BitmapData> painted = clipped->paint();
        auto want = makeRef<BitmapData>(10, 14, true, 0);
        // Clipping keeps the 10 by 14 picture and blanks what lies outside the clip, so the kept
        // area stays at (3, 4).
        want->copyPixels(p.expected.get(), platform::Rectangle(3, 4, 5, 6), platform::Point(3, 4));
        EXPECT_EQ(pixelDifference(*painted, *want), "");

        // A sub-frame's picture is the sub-area itself, even where it reaches past the picture.
        Ref<VxFrame> sub = p.frame->subFrameTo(VxRect::get(4, 8, 8, 9));
        EXPECT_DOUBLE_EQ(sub->sourceSize->x, 8);
        EXPECT_DOUBLE_EQ(sub->sourceSize->y, 9);
        Ref<BitmapData> subPainted = sub->paint();
        auto subWant = makeRef<BitmapData>(8, 9, true, 0);
        // The sub-area spans x 4 to 12 and y 8 to 17, while the kept pixels end at x 8 and y 13.
        // Only a 4 by 5 block at the top left has pixels; the rest of the 8 by 9 result stays
        // transparent.
        subWant->copyPixels(p.expected.get(), platform::Rectangle(4, 8, 8, 9), platform::Point(0, 0));
        EXPECT_EQ(pixelDifference(*subPainted, *subWant), "");
    }
}

TEST_F(VxFrameTest, SetBorderToShrinksThePictureAndKeepsTheName) {
    auto g = VxGraphic::createGraphic(picture(20, 10), std::nullopt, false, false);
    auto f = frameOf(g, 0, 0, 20, 10, 0, 0, 20, 10);
    f->name = "tile";
    Ref<VxFrame> inner = f->setBorderTo(VxPoint::weak(1, 1));
    // The border is taken from both sides, giving 20 - 2 = 18 and 10 - 2 = 8, and the region moves
    // in by one pixel. Unlike clipping, this shrinks the source size as well.
    expectRect(inner->frame, 1, 1, 18, 8);
    EXPECT_DOUBLE_EQ(inner->sourceSize->x, 18);
    EXPECT_DOUBLE_EQ(inner->sourceSize->y, 8);
    EXPECT_EQ(inner->name, std::optional<String>("tile"));
}

TEST_F(VxFrameTest, CopyToRefillsTheTarget) {
    Packed p = packTrimmed(FrameAngle::ANGLE_COUNTERCLOCKWISE);
    p.frame->flipY = true;
    auto target = makeRef<VxFrame>(p.sheet);
    // The target starts with a region of its own, so that values left over from before the copy
    // would be noticed.
    target->set_frame(VxRect::get(1, 1, 1, 1));
    Ref<VxFrame> out = p.frame->copyTo(target);
    EXPECT_EQ(out, target);
    // The copy needs its own rectangle: destroying a frame returns its rectangle to the pool,
    // which would pull a shared one away from the other frame.
    EXPECT_NE(out->frame, p.frame->frame);
    expectRect(out->frame, 3, 5, 11, 7);
    EXPECT_EQ(out->angle, FrameAngle::ANGLE_COUNTERCLOCKWISE);
    EXPECT_TRUE(out->flipY);
    EXPECT_EQ(out->name, std::optional<String>("f"));
    EXPECT_EQ(*out->tileMatrix, *p.frame->tileMatrix);
    // The flip flag is copied, yet the painted picture is the unflipped one: paint() does not
    // apply stored flips.
    EXPECT_EQ(pixelDifference(*out->paint(), *p.expected), "");

    // Copying a frame into itself keeps it whole.
    p.frame->copyTo(p.frame);
    EXPECT_EQ(pixelDifference(*p.frame->paint(), *p.expected), "");
}

TEST_F(VxFrameTest, SortOrdersByTheNumberInTheName) {
    auto g = VxGraphic::createGraphic(picture(4, 4), std::nullopt, false, false);
    auto named = [&](const char* name) {
        auto f = makeRef<VxFrame>(g);
        f->name = name;
        return f;
    };
    std::vector<Ref<VxFrame>> frames = {named("run0002"), named("run0010"), named("run0001")};
    // The two numbers are the lengths of the prefix and the ending to leave out, so "run0010" is
    // compared as 10.
    VxFrame::sort(frames, 3, 0);
    EXPECT_EQ(*frames[0]->name, "run0001");
    EXPECT_EQ(*frames[1]->name, "run0002");
    EXPECT_EQ(*frames[2]->name, "run0010");

    std::vector<Ref<VxFrame>> words = {named("a.png"), named("idle.png"), named("x0010.png"), named("b.png")};
    // With one leading character and ".png" removed, "a.png", "idle.png" and "b.png" hold no
    // number and count as 0. They keep their relative order ahead of "x0010.png", which counts as
    // 10.
    VxFrame::sort(words, 1, 4);
    EXPECT_EQ(*words[0]->name, "a.png");
    EXPECT_EQ(*words[1]->name, "idle.png");
    EXPECT_EQ(*words[2]->name, "b.png");
    EXPECT_EQ(*words[3]->name, "x0010.png");

    // The comparison returns the plain difference of the parsed numbers. Hexadecimal and leading
    // spaces are accepted: "0x10" is 16 and " 3" is 3, so the result is 13.
    EXPECT_EQ(VxFrame::sortByName(named("f0x10"), named("f 3"), 1, 0), 13);
    // Text without a number counts as 0 and a minus sign is honored, so 0 - (-4) = 4.
    EXPECT_EQ(VxFrame::sortByName(named("abc"), named("q-4"), 1, 0), 4);
}

TEST_F(VxFrameTest, DestroyReturnsItsPooledValues) {
    Packed p = packTrimmed(FrameAngle::ANGLE_NONE);
    // The point and the rectangle are held here first, because destroy() clears the frame's own
    // references and their pool state could not be checked afterwards.
    Ref<VxPoint> size = p.frame->sourceSize;
    Ref<VxRect> rect = p.frame->frame;
    p.frame->destroy();
    EXPECT_TRUE(size->inPool());
    EXPECT_TRUE(rect->inPool());
    EXPECT_FALSE(p.frame->frame);
    EXPECT_FALSE(p.frame->parent.get());
    EXPECT_FALSE(p.frame->tileMatrix);
    // A destroyed frame paints nothing and copies into an empty frame.
    EXPECT_EQ(p.frame->paint()->get_width(), 0);
    EXPECT_TRUE(p.frame->copyTo());
    EXPECT_EQ(p.frame->toString(), "(name: null)");
}
