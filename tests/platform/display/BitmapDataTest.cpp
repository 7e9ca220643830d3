/*
 * Tests BitmapData from construction through pixel access, filling, copying, drawing and PNG
 * coding. Colours are 32-bit ARGB values with alpha on top and colour not premultiplied, which the
 * expected blends rely on. Most tests draw into a small bitmap and compare every pixel, either
 * with a list or with the text picture from mask(), where # marks a pixel of the given colour.
 * Rules that recur are clipping to both bitmaps, alpha held at 0xFF in opaque bitmaps, and a
 * version number that rises with each change.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "BitmapTestUtil.h"
#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"

using namespace platform;
using testutil::dump;
using testutil::mask;

namespace {

// All four are fully opaque; tests that need translucency write out the value, such as 0x80FF0000
// for half red.
constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF;

// A w × h bitmap whose pixel (x, y) is 0xFF000000 | (y << 8) | x: every pixel tells where
// it came from.
Ref<BitmapData> numbered(Int w, Int h) {
    auto b = makeRef<BitmapData>(w, h, true, 0);
    for (Int y = 0; y < h; ++y)
        for (Int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | uint32_t(y << 8) | uint32_t(x));
    return b;
}

}  // namespace

// An opaque bitmap replaces the alpha of its fill colour with 0xFF, so 0x80112233 is stored as
// 0xFF112233. Without arguments the fill is opaque white and the bitmap is transparent.
TEST(BitmapData, ConstructionFillsAndKeepsOpaqueBitmapsOpaque) {
    struct Case {
        bool transparent;
        uint32_t fill, expected;
    } cases[] = {
        {true, 0x80112233, 0x80112233},
        {false, 0x80112233, 0xFF112233},
        {true, 0x00000000, 0x00000000},
        {false, 0x00000000, 0xFF000000},
    };
    for (const Case& c : cases) {
        BitmapData b(3, 2, c.transparent, c.fill);
        EXPECT_EQ(b.getPixel32(2, 1), c.expected);
        EXPECT_EQ(b.get_transparent(), c.transparent);
    }
    BitmapData def(4, 5);
    EXPECT_EQ(def.getPixel32(0, 0), 0xFFFFFFFF);
    EXPECT_TRUE(def.get_transparent());
    EXPECT_EQ(def.get_rect(), Rectangle(0, 0, 4, 5));

    // Zero sides are allowed and give a bitmap without pixels, where a read returns 0; only
    // negative or too large sides throw.
    BitmapData empty(0, 0);
    EXPECT_EQ(empty.getPixel32(0, 0), 0u);

    // Sides up to 65536 for a narrow bitmap, no more pixels than MAX_SIZE squared.
    constexpr Int kMaxSide = 65536;
    // Refused before anything is allocated: a side past the hard cap, or more pixels than
    // the largest square (2^28 pixels would be 1 GiB).
    for (auto [w, h] : {std::pair{-1, 4},
                        {4, -1},
                        {kMaxSide + 1, 1},
                        {1, kMaxSide + 1},
                        {BitmapData::MAX_SIZE + 1, BitmapData::MAX_SIZE},
                        {INT32_MAX, INT32_MAX}})
        EXPECT_THROW(BitmapData(w, h), Error) << w << " x " << h;
    // A narrow bitmap may be taller than a square one (a long chart grid).
    BitmapData tall(8, kMaxSide, true, 0xFF102030);
    EXPECT_EQ(tall.getPixel32(7, kMaxSide - 1), 0xFF102030u);
}

TEST(BitmapData, PixelReadsAndWritesAtTheEdges) {
    BitmapData b(3, 2, true, 0x11223344);
    b.setPixel32(2, 1, 0x80ABCDEF);
    EXPECT_EQ(b.getPixel32(2, 1), 0x80ABCDEFu);
    EXPECT_EQ(b.getPixel(2, 1), 0xABCDEFu);
    // The first four lie one step beyond each edge of the 3 × 2 bitmap; the extreme values would
    // expose an index computed before the range check.
    const std::pair<Int, Int> outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT32_MIN, 0}, {0, INT32_MAX}};
    const uint64_t version = b.get_version();
    for (auto [x, y] : outside) {
        EXPECT_EQ(b.getPixel32(x, y), 0u) << x << "," << y;
        EXPECT_EQ(b.getPixel(x, y), 0u);
        b.setPixel32(x, y, W);
        b.setPixel(x, y, W);
    }
    EXPECT_EQ(b.get_version(), version) << "writes outside change nothing";
    // The only pixel that differs from the fill is (2, 1), written at the start, so none of the
    // outside writes wrapped into another row.
    EXPECT_EQ(mask(b, 0x11223344), "###\n##.\n");

    // setPixel keeps the alpha; an opaque bitmap keeps alpha 0xFF.
    b.setPixel(0, 0, 0xFF00FF);
    EXPECT_EQ(b.getPixel32(0, 0), 0x11FF00FFu);
    BitmapData opaque(1, 1, false, 0);
    opaque.setPixel32(0, 0, 0x00123456);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF123456u);
}

// Position and size are truncated separately: 1.9 with width 1.9 becomes one pixel at 1.
// Truncating the right edge 3.8 instead would fill two. A negative width fills nothing, and a
// rectangle that starts outside is cut without moving the rest.
TEST(BitmapData, FillRectClipsAndTruncates) {
    struct Case {
        Rectangle rect;
        const char* expected;
    } cases[] = {
        {{1, 1, 2, 2}, "....\n.##.\n.##.\n....\n"},  {{-1, -1, 2, 2}, "#...\n....\n....\n....\n"},
        {{3, 2, 5, 5}, "....\n....\n...#\n...#\n"},  {{1.9, 1.9, 1.9, 1.9}, "....\n.#..\n....\n....\n"},
        {{1, 1, -2, 2}, "....\n....\n....\n....\n"}, {{0, 0, 100, 1}, "####\n....\n....\n....\n"},
        {{4, 0, 1, 1}, "....\n....\n....\n....\n"},
    };
    for (const Case& c : cases) {
        BitmapData b(4, 4, true, 0);
        b.fillRect(c.rect, R);
        EXPECT_EQ(mask(b, R), c.expected) << c.rect.x << "," << c.rect.y << "," << c.rect.width;
    }
    BitmapData opaque(2, 1, false, 0);
    opaque.fillRect(opaque.get_rect(), 0x00ABCDEF);
    EXPECT_EQ(opaque.getPixel32(1, 0), 0xFFABCDEFu);
}

TEST(BitmapData, CopyPixelsClipsToBothBitmaps) {
    // Source pixels name their own position; -1 marks a destination pixel left alone.
    auto src = numbered(3, 3);
    struct Case {
        Rectangle rect;
        Point dest;
        // Index 0x21 stands for row 2, column 1 of the source. With the destination at (-1, -2),
        // the full 3 × 3 source loses its first column and two rows, leaving 0x21 and 0x22 in the
        // top left corner.
        std::vector<Int> expected;  // 4 × 3 destination, each the source index y * 16 + x or -1
    } cases[] = {
        {{0, 0, 2, 2}, {1, 1}, {-1, -1, -1, -1, /**/ -1, 0x00, 0x01, -1, /**/ -1, 0x10, 0x11, -1}},
        // A source area starting left of the source keeps its place: its first column is missing.
        {{-1, 0, 2, 1}, {0, 0}, {-1, 0x00, -1, -1, /**/ -1, -1, -1, -1, /**/ -1, -1, -1, -1}},
        // Negative destination and past the destination's edges.
        {{0, 0, 3, 3}, {-1, -2}, {0x21, 0x22, -1, -1, /**/ -1, -1, -1, -1, /**/ -1, -1, -1, -1}},
        {{0, 0, 3, 3}, {2, 1}, {-1, -1, -1, -1, /**/ -1, -1, 0x00, 0x01, /**/ -1, -1, 0x10, 0x11}},
        // Past the source's right and bottom.
        {{1, 1, 5, 5}, {0, 0}, {0x11, 0x12, -1, -1, /**/ 0x21, 0x22, -1, -1, /**/ -1, -1, -1, -1}},
        // Fractions truncate: (0.7, 0.2, 1.9, 1.1) is one pixel at (0, 0).
        {{0.7, 0.2, 1.9, 1.1}, {1.8, 0}, {-1, 0x00, -1, -1, /**/ -1, -1, -1, -1, /**/ -1, -1, -1, -1}},
        {{0, 0, 0, 3}, {0, 0}, {-1, -1, -1, -1, /**/ -1, -1, -1, -1, /**/ -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        BitmapData dst(4, 3, true, 0x12345678);
        dst.copyPixels(src, c.rect, c.dest);
        for (Int i = 0; i < 12; ++i) {
            Int v = c.expected[size_t(i)];
            // The high four bits of the index are the row and the low four the column, rebuilt
            // into the colour that numbered() gave that pixel.
            uint32_t want = v < 0 ? 0x12345678u : 0xFF000000u | uint32_t((v >> 4) << 8) | uint32_t(v & 15);
            EXPECT_EQ(dst.getPixel32(i % 4, i / 4), want)
                << "rect " << c.rect.x << "," << c.rect.y << " dest " << c.dest.x << "," << c.dest.y << "\n"
                << dump(dst);
        }
    }
}

// Merging half red into half blue gives alpha 128 + 128 * 127 / 255, about 192 or 0xC0. Red's
// share is 128 / 191.75 of 255, or 0xAA, and blue gets the remaining 0x55. Without merging the
// source pixel replaces the old one, alpha included, unless the destination is opaque.
TEST(BitmapData, CopyPixelsReplacesOrMergesAlpha) {
    struct Case {
        uint32_t src, dst;
        bool merge;
        bool destTransparent;
        uint32_t expected;
    } cases[] = {
        {0x80FF0000, 0xFF0000FF, false, true, 0x80FF0000},
        {0x80FF0000, 0xFF0000FF, true, true, 0xFF80007F},
        {0x80FF0000, 0x800000FF, true, true, 0xC0AA0055},
        {0x80FF0000, 0x00000000, true, true, 0x80FF0000},
        {0x00FF0000, 0xFF0000FF, true, true, 0xFF0000FF},
        // An opaque destination stays opaque whether merged or not.
        {0x80FF0000, 0xFF0000FF, false, false, 0xFFFF0000},
        {0x80FF0000, 0xFF0000FF, true, false, 0xFF80007F},
    };
    for (const Case& c : cases) {
        BitmapData src(1, 1, true, c.src);
        BitmapData dst(1, 1, c.destTransparent, c.dst);
        dst.copyPixels(&src, src.get_rect(), Point(), nullptr, nullptr, c.merge);
        EXPECT_EQ(dst.getPixel32(0, 0), c.expected)
            << std::hex << c.src << " on " << c.dst << " merge " << c.merge;
    }
}

TEST(BitmapData, CopyPixelsWithAnAlphaBitmap) {
    BitmapData src(3, 1, true, R);
    BitmapData alpha(2, 1, true, 0);
    alpha.setPixel32(0, 0, 0x80000000);
    alpha.setPixel32(1, 0, 0xFF000000);

    // Without merging the combined alpha is stored; the copy stops at the alpha bitmap's edge.
    BitmapData dst(3, 1, true, B);
    // The source's alpha 0xFF is scaled by the alpha bitmap's 0x80 at pixel 0. Pixel 2 has no
    // counterpart in the two-pixel alpha bitmap and stays blue.
    dst.copyPixels(&src, src.get_rect(), Point(), &alpha, nullptr, false);
    EXPECT_EQ(dst.getPixel32(0, 0), 0x80FF0000u);
    EXPECT_EQ(dst.getPixel32(1, 0), R);
    EXPECT_EQ(dst.getPixel32(2, 0), B);

    // alphaPoint is where the source area's corner falls in the alpha bitmap.
    BitmapData merged(3, 1, true, B);
    Point alphaPoint(1, 0);
    // Source column 1 meets alpha column 1, which is 0xFF, so red covers the blue. Source column 2
    // would need alpha column 2, which does not exist.
    merged.copyPixels(&src, Rectangle(1, 0, 2, 1), Point(1, 0), &alpha, &alphaPoint, true);
    EXPECT_EQ(merged.getPixel32(0, 0), B);
    EXPECT_EQ(merged.getPixel32(1, 0), R);
    EXPECT_EQ(merged.getPixel32(2, 0), B) << "outside the alpha bitmap";

    Point half(0, 0);
    BitmapData blend(1, 1, true, B);
    // At (0, 0) the alpha bitmap holds 0x80, so the opaque red is merged as half red over blue.
    blend.copyPixels(&src, Rectangle(0, 0, 1, 1), Point(), &alpha, &half, true);
    EXPECT_EQ(blend.getPixel32(0, 0), 0xFF80007Fu);
}

// Both directions are tried, since a plain loop is right for only one. Copying 0 1 2 3 one step
// right must give 0 0 1 2; a left-to-right loop would read back what it had just written and give
// 0 0 0 0.
TEST(BitmapData, CopyPixelsWithinOneBitmapHandlesOverlap) {
    auto b = numbered(4, 1);
    b->copyPixels(b.get(), Rectangle(0, 0, 3, 1), Point(1, 0));
    EXPECT_EQ(b->getPixel32(1, 0), 0xFF000000u);
    EXPECT_EQ(b->getPixel32(2, 0), 0xFF000001u);
    EXPECT_EQ(b->getPixel32(3, 0), 0xFF000002u);
    b->copyPixels(b.get(), Rectangle(1, 0, 3, 1), Point(0, 0));
    EXPECT_EQ(b->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(b->getPixel32(2, 0), 0xFF000002u);
}

// Only the target channel changes and the other three stay white: red 0x10 copied to blue gives
// 0xFFFFFF10. Writing to the alpha of an opaque bitmap has no effect, and neither has the source
// channel value 3.
TEST(BitmapData, CopyChannel) {
    BitmapData src(2, 1, true, 0);
    src.setPixel32(0, 0, 0x40102030);
    src.setPixel32(1, 0, 0xC0A0B0C0);
    struct Case {
        Int from, to;
        bool destTransparent;
        uint32_t expected0, expected1;
    } cases[] = {
        {BitmapDataChannel::ALPHA, BitmapDataChannel::ALPHA, true, 0x40FFFFFF, 0xC0FFFFFF},
        {BitmapDataChannel::RED, BitmapDataChannel::BLUE, true, 0xFFFFFF10, 0xFFFFFFA0},
        {BitmapDataChannel::ALPHA, BitmapDataChannel::GREEN, true, 0xFFFF40FF, 0xFFFFC0FF},
        {BitmapDataChannel::BLUE, BitmapDataChannel::ALPHA, false, 0xFFFFFFFF, 0xFFFFFFFF},
        {3, BitmapDataChannel::RED, true, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        BitmapData dst(3, 1, c.destTransparent, W);
        // The width of 5 is clipped to the two source pixels, so the third destination pixel keeps
        // its white.
        dst.copyChannel(&src, Rectangle(0, 0, 5, 1), Point(0, 0), c.from, c.to);
        EXPECT_EQ(dst.getPixel32(0, 0), c.expected0) << c.from << "->" << c.to;
        EXPECT_EQ(dst.getPixel32(1, 0), c.expected1) << c.from << "->" << c.to;
        EXPECT_EQ(dst.getPixel32(2, 0), W);
    }
}

TEST(BitmapData, ColorTransformOverARectangle) {
    BitmapData b(3, 1, true, 0xFF808080);
    // Red is halved from 0x80 to 0x40, blue gets 10 added and becomes 0x8A, and alpha 255 * 0.5
    // rounds to 0x80. The rectangle starts at column 1, so pixel 0 is untouched.
    b.colorTransform(Rectangle(1, 0, 5, 1), ColorTransform(0.5, 1, 1, 0.5, 0, 0, 10, 0));
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF808080u);
    EXPECT_EQ(b.getPixel32(1, 0), 0x8040808Au);
    EXPECT_EQ(b.getPixel32(2, 0), 0x8040808Au);
    BitmapData opaque(1, 1, false, 0xFF808080);
    // An alpha multiplier of 0 neither clears an opaque bitmap nor alters its colour.
    opaque.colorTransform(opaque.get_rect(), ColorTransform(1, 1, 1, 0));
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF808080u);
}

TEST(BitmapData, GetPixelsGivesAlphaFirstBytesOfTheClippedArea) {
    BitmapData b(2, 2, true, 0);
    b.setPixel32(1, 0, 0x11223344);
    b.setPixel32(1, 1, 0x55667788);
    // Rows follow each other without padding, four bytes a pixel in the order A, R, G, B, whatever
    // the byte order of the machine.
    EXPECT_EQ(b.getPixels(Rectangle(1, 0, 1, 2)),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    EXPECT_EQ(b.getPixels(Rectangle(1, 1, 9, 9)), (std::vector<uint8_t>{0x55, 0x66, 0x77, 0x88}));
    EXPECT_TRUE(b.getPixels(Rectangle(5, 5, 1, 1)).empty());
}

TEST(BitmapData, CloneIsIndependentAndDisposeIsFinal) {
    auto b = makeRef<BitmapData>(2, 2, false, R);
    auto copy = b->clone();
    copy->setPixel32(0, 0, G);
    EXPECT_EQ(b->getPixel32(0, 0), R);
    EXPECT_FALSE(copy->get_transparent());

    const uint64_t before = b->get_version();
    b->dispose();
    // Disposing counts as a change, so whoever compares versions notices that the pixels are gone.
    EXPECT_GT(b->get_version(), before);
    // A second dispose is allowed, and later writes to the bitmap are ignored without an error.
    b->dispose();
    EXPECT_TRUE(b->get_disposed());
    EXPECT_EQ(b->get_width(), 0);
    EXPECT_EQ(b->get_height(), 0);
    EXPECT_EQ(b->getPixel32(0, 0), 0u);
    b->setPixel32(0, 0, G);
    b->fillRect(Rectangle(0, 0, 2, 2), G);
    b->copyPixels(copy, copy->get_rect(), Point());
    b->draw(copy);
    EXPECT_EQ(b->getPixel32(0, 0), 0u);

    // A disposed bitmap draws nothing.
    BitmapData dst(2, 2, true, 0);
    dst.copyPixels(b, Rectangle(0, 0, 2, 2), Point());
    dst.draw(b);
    dst.copyChannel(b, Rectangle(0, 0, 2, 2), Point(), BitmapDataChannel::RED, BitmapDataChannel::RED);
    EXPECT_EQ(mask(dst, 0), "##\n##\n");
}

TEST(BitmapData, EveryChangeRaisesTheVersion) {
    BitmapData b(2, 2);
    BitmapData other(2, 2, true, R);
    uint64_t v = b.get_version();
    auto changed = [&](const char* what) {
        EXPECT_GT(b.get_version(), v) << what;
        // Moving the mark forward makes each operation prove its own rise, not one left over from
        // an earlier call.
        v = b.get_version();
    };
    b.setPixel32(0, 0, G);
    changed("setPixel32");
    b.setPixel(0, 0, G);
    changed("setPixel");
    b.fillRect(Rectangle(0, 0, 1, 1), R);
    changed("fillRect");
    b.copyPixels(&other, other.get_rect(), Point());
    changed("copyPixels");
    b.copyChannel(&other, other.get_rect(), Point(), 1, 2);
    changed("copyChannel");
    // An identity transform leaves the pixels as they were and still raises the version: the call
    // counts, not the difference.
    b.colorTransform(b.get_rect(), ColorTransform());
    changed("colorTransform");
    b.draw(&other);
    changed("draw");
    (void)b.getPixel32(0, 0);
    (void)b.getPixels(b.get_rect());
    b.lock();
    b.unlock();
    EXPECT_EQ(b.get_version(), v) << "reads change nothing";
}

// [SECTION] draw of bitmaps

TEST(BitmapData, DrawPlacesPixelsThroughTheMatrix) {
    auto src = numbered(2, 2);
    const uint32_t p00 = 0xFF000000, p10 = 0xFF000001, p01 = 0xFF000100, p11 = 0xFF000101, bg = 0;
    struct Case {
        const char* name;
        Matrix m;
        std::vector<uint32_t> expected;  // 4 × 3
    } cases[] = {
        {"identity", Matrix(), {p00, p10, bg, bg, p01, p11, bg, bg, bg, bg, bg, bg}},
        {"translate", Matrix(1, 0, 0, 1, 2, 1), {bg, bg, bg, bg, bg, bg, p00, p10, bg, bg, p01, p11}},
        {"scale 2x1", Matrix(2, 0, 0, 1, 0, 0), {p00, p00, p10, p10, p01, p01, p11, p11, bg, bg, bg, bg}},
        // A quarter turn clockwise: (x, y) -> (2 - y, x).
        {"rotate",
         Matrix().rotate(M_PI / 2).translate(2, 0),
         {p01, p00, bg, bg, p11, p10, bg, bg, bg, bg, bg, bg}},
        {"flip", Matrix(-1, 0, 0, 1, 4, 0), {bg, bg, p10, p00, bg, bg, p11, p01, bg, bg, bg, bg}},
        // Pixels whose centre falls inside: 0.4 keeps the column, 0.6 moves down a row.
        {"fraction", Matrix(1, 0, 0, 1, 0.4, 0.6), {bg, bg, bg, bg, p00, p10, bg, bg, p01, p11, bg, bg}},
        {"singular", Matrix(0, 0, 0, 0, 1, 1), {bg, bg, bg, bg, bg, bg, bg, bg, bg, bg, bg, bg}},
    };
    for (const Case& c : cases) {
        BitmapData dst(4, 3, true, 0);
        dst.draw(src, &c.m);
        for (Int i = 0; i < 12; ++i)
            EXPECT_EQ(dst.getPixel32(i % 4, i / 4), c.expected[size_t(i)]) << c.name << "\n" << dump(dst);
    }
}

TEST(BitmapData, DrawAppliesClipColorTransformAndBlend) {
    BitmapData src(3, 3, true, 0x80FF0000);
    BitmapData dst(3, 3, true, B);
    // The height of 5 reaches past the bitmap; column 1 in rows 1 and 2 is what remains. Half red
    // over opaque blue there gives 0xFF80007F.
    Rectangle clip(1, 1, 1, 5);
    dst.draw(&src, nullptr, nullptr, BlendMode::NORMAL, &clip);
    EXPECT_EQ(mask(dst, 0xFF80007F), "...\n.#.\n.#.\n");

    // A clip keeps the pixels whose centres it holds, so float noise on its edges is harmless.
    BitmapData noisy(4, 1, true, 0);
    Rectangle nearlyWhole(-1e-12, 0, 3 + 2e-12, 1);
    noisy.draw(&src, nullptr, nullptr, BlendMode::NORMAL, &nearlyWhole);
    EXPECT_EQ(mask(noisy, 0x80FF0000), "###.\n");
    Rectangle centres(0.6, 0, 1.8, 1);  // 0.6 .. 2.4 holds the centre 1.5 only
    BitmapData half(4, 1, true, 0);
    half.draw(&src, nullptr, nullptr, BlendMode::NORMAL, &centres);
    EXPECT_EQ(mask(half, 0x80FF0000), ".#..\n");

    // Alpha 0x80 doubled is 256 and is held at 255, so the red hides everything drawn before.
    ColorTransform ct(1, 1, 1, 2);  // half alpha doubled: opaque
    dst.draw(&src, nullptr, &ct);
    EXPECT_EQ(mask(dst, R), "###\n###\n###\n");

    BitmapData add(1, 1, true, 0xFF000000);
    // ADD weighs the source by its alpha first: red 255 at alpha 0x80 adds 0x80 to the black.
    add.draw(&src, nullptr, nullptr, BlendMode::ADD);
    EXPECT_EQ(add.getPixel32(0, 0), 0xFF800000u);

    BitmapData erase(1, 1, true, 0xFF996633);
    // ERASE uses only the source's alpha: the destination's 255 shrinks by 128 to 0x7F, while its
    // colour stays.
    erase.draw(&src, nullptr, nullptr, BlendMode::ERASE);
    EXPECT_EQ(erase.getPixel32(0, 0), 0x7F996633u);
}

TEST(BitmapData, DrawWithSmoothingInterpolatesBetweenPixelCentres) {
    BitmapData src(2, 1, true, 0xFF000000);
    src.setPixel32(1, 0, W);
    BitmapData dst(4, 1, true, 0);
    Matrix m(2, 0, 0, 1, 0, 0);
    // Destination centre 1.5 maps to 0.75 in the source, a quarter of the way from the centre 0.5
    // to the centre 1.5, so 255 * 0.25 gives 0x40. The outer pixels map beyond the outermost
    // centres and take the edge pixel unchanged, without fading.
    dst.draw(&src, &m, nullptr, BlendMode::NORMAL, nullptr, true);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(dst.getPixel32(1, 0), 0xFF404040u);
    EXPECT_EQ(dst.getPixel32(2, 0), 0xFFBFBFBFu);
    EXPECT_EQ(dst.getPixel32(3, 0), W);

    // Interpolation is premultiplied: a transparent neighbour adds no black.
    BitmapData edge(2, 1, true, 0);
    edge.setPixel32(0, 0, R);
    BitmapData out(4, 1, true, 0);
    out.draw(&edge, &m, nullptr, BlendMode::NORMAL, nullptr, true);
    EXPECT_EQ(out.getPixel32(1, 0) & 0xFFFFFF, 0xFF0000u);
    // Three quarters of the opaque red pixel give alpha 255 * 0.75, or 0xBF, with the red itself
    // still at 0xFF.
    EXPECT_EQ(out.getPixel32(1, 0) >> 24, 0xBFu);
}

TEST(BitmapData, DrawIntoItselfReadsTheOldPixels) {
    auto b = numbered(3, 1);
    Matrix m(1, 0, 0, 1, 1, 0);
    // The shift by one must give 0 0 1. Reading pixels already drawn in this call would carry
    // pixel 0 on into column 2. Column 0 gets nothing from the shifted source and keeps its value.
    b->draw(b, &m);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(b->getPixel32(1, 0), 0xFF000000u);
    EXPECT_EQ(b->getPixel32(2, 0), 0xFF000001u);
}

// [SECTION] PNG

namespace {

// Builds PNG files through libpng alone, so the decoder meets colour types other than the ARGB
// bitmaps the tests encode. `pixels` holds 8-bit samples in the layout named by `format`, rows
// packed without gaps.
std::vector<uint8_t> encodeWithLibpng(const std::vector<uint8_t>& pixels, uint32_t w, uint32_t h,
                                      uint32_t format) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = format;
    png_alloc_size_t size = 0;
    // With no output buffer libpng only reports the size needed; the second call writes the bytes.
    // A row stride of 0 means tightly packed rows.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

}  // namespace

TEST(BitmapData, PngRoundTripKeepsEveryPixel) {
    BitmapData b(3, 2, true, 0);
    // Translucent and nearly transparent colours are included on purpose: 0x010203FF has alpha 1,
    // and going through premultiplied form would lose its colour.
    const uint32_t px[6] = {0x00000000, 0x80FF0000, 0xFF00FF00, 0x010203FF, 0xFFFFFFFF, 0x7F7F7F7F};
    for (Int i = 0; i < 6; ++i) b.setPixel32(i % 3, i / 3, px[i]);
    auto decoded = BitmapData::fromPNG(b.encodePNG());
    ASSERT_EQ(decoded->get_width(), 3);
    ASSERT_EQ(decoded->get_height(), 2);
    for (Int i = 0; i < 6; ++i) EXPECT_EQ(decoded->getPixel32(i % 3, i / 3), px[i]) << i;

    Rectangle part(1, 1, 2, 1);
    auto piece = BitmapData::fromPNG(b.encodePNG(&part));
    EXPECT_EQ(piece->get_width(), 2);
    // The part starts at (1, 1), so its pixel (1, 0) is (2, 1) of the whole, which is index 1 * 3
    // + 2 = 5.
    EXPECT_EQ(piece->getPixel32(1, 0), px[5]);

    BitmapData opaque(1, 1, false, 0x12345678);
    EXPECT_EQ(BitmapData::fromPNG(opaque.encodePNG())->getPixel32(0, 0), 0xFF345678u);
}

TEST(BitmapData, PngOfOtherColourTypesDecodesToArgb) {
    auto gray = BitmapData::fromPNG(encodeWithLibpng({0x00, 0x80, 0xFF}, 3, 1, PNG_FORMAT_GRAY));
    EXPECT_EQ(gray->getPixel32(1, 0), 0xFF808080u);
    // One pixel with two samples: gray 0x40 is spread over red, green and blue, and 0x80 becomes
    // the alpha.
    auto grayAlpha = BitmapData::fromPNG(encodeWithLibpng({0x40, 0x80}, 1, 1, PNG_FORMAT_GA));
    EXPECT_EQ(grayAlpha->getPixel32(0, 0), 0x80404040u);
    auto rgb = BitmapData::fromPNG(encodeWithLibpng({1, 2, 3, 4, 5, 6}, 2, 1, PNG_FORMAT_RGB));
    EXPECT_EQ(rgb->getPixel32(1, 0), 0xFF040506u);
}

TEST(BitmapData, DamagedPngGivesAClearError) {
    BitmapData b(16, 16, true, 0xFF336699);
    for (Int i = 0; i < 16; ++i) b.setPixel32(i, i, 0x80000000u | uint32_t(i));
    const std::vector<uint8_t> good = b.encodePNG();
    // The undamaged bytes must decode first, or the failures below would prove nothing.
    ASSERT_NO_THROW(BitmapData::fromPNG(good));

    std::vector<std::pair<const char*, std::vector<uint8_t>>> bad;
    bad.push_back({"empty", {}});
    bad.push_back({"not a png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}});
    bad.push_back({"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)});
    // Byte 20 lies within the header chunk, just after the width. The closing IEND chunk takes 12
    // bytes, so cutting 13 also loses the last byte of the chunk before it.
    for (size_t cut : {size_t(20), good.size() / 2, good.size() - 13})
        bad.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(cut))});
    std::vector<uint8_t> crc = good;
    // The signature takes 8 bytes, chunk length and type 8, and the header fields 13, so the CRC
    // begins at byte 29.
    crc[29] ^= 0xFF;  // inside the header chunk's CRC
    bad.push_back({"header crc", crc});
    std::vector<uint8_t> data = good;
    data[data.size() - 20] ^= 0x5A;  // inside the compressed pixels
    bad.push_back({"image data", data});
    std::vector<uint8_t> huge = good;
    // Byte 16 is the top byte of the big-endian width, turning 16 into 0x7F000010.
    huge[16] = 0x7F;  // width 2^30 and more
    bad.push_back({"huge", huge});

    for (const auto& [what, bytes] : bad) {
        try {
            BitmapData::fromPNG(bytes);
            ADD_FAILURE() << what << " decoded";
        } catch (const Error& e) {
            // rfind with position 0 tests for a prefix only. The length check after it demands
            // that a reason follows the prefix.
            EXPECT_EQ(std::string(e.what()).rfind("Invalid PNG image: ", 0), 0u) << what << ": " << e.what();
            EXPECT_GT(std::strlen(e.what()), std::strlen("Invalid PNG image: ")) << what;
        }
    }
}

TEST(BitmapData, PngFiles) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("bitmapdata_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    BitmapData b(2, 1, true, 0x80FF8040);
    std::vector<uint8_t> bytes = b.encodePNG();
    {
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete before it is read back.
        std::ofstream(dir / "ok.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Thirty bytes end one byte into the header's CRC, so the signature is right but the first
        // chunk is incomplete.
        std::ofstream(dir / "cut.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), 30);
    }
    EXPECT_EQ(BitmapData::fromPNGFile((dir / "ok.png").string())->getPixel32(1, 0), 0x80FF8040u);
    EXPECT_THROW(BitmapData::fromPNGFile((dir / "missing.png").string()), Error);
    try {
        BitmapData::fromPNGFile((dir / "cut.png").string());
        ADD_FAILURE();
    } catch (const Error& e) {
        // For a file the error must also name it, so the caller can tell which image is damaged.
        EXPECT_NE(std::string(e.what()).find("cut.png"), std::string::npos) << e.what();
    }
    fs::remove_all(dir);
}
