/*
 * Checks the bitmap, sizing, tile map and geometry helpers of U against results worked out by hand
 * or by a second way of drawing. The bitmap tests put generated pictures into an asset library,
 * call a helper, then read the engine's bitmap cache directly to see which key was stored and what
 * pixels it holds. Those tests need the fresh cache and library that their base class sets up for
 * each test. The sizing, tile map and geometry tests do without that base class, and the one that
 * builds objects starts and ends the engine's statics itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UITestSupport.h"
#include "platform/core/Dynamic.h"
#include "vexel/VxObject.h"
#include "vexel/addons/ui/U.h"

namespace vexel::test {
namespace {

class UBitmapTest : public UITest {};

// Looks in the cache without going through U, so a test sees what a helper really stored; an
// unknown key gives null.
Ref<BitmapData> cachedBitmap(const String& key) {
    Ref<VxGraphic> g = VxG::bitmap->get(key);
    return g ? g->bitmap : nullptr;
}

TEST_F(UBitmapTest, GetBmpFindsBitmapsByFormAndCacheFirst) {
    auto own = picture(3, 3);
    EXPECT_EQ(U::getBmp(own), own);
    addImage("assets/gfx/a.png", picture(4, 2));
    Ref<BitmapData> fromAsset = U::getBmp(String("assets/gfx/a.png"));
    ASSERT_TRUE(fromAsset);
    EXPECT_EQ(fromAsset->get_width(), 4);
    // Stored under the id of an existing asset, so the 4 by 2 asset and the 3 by 3 cached bitmap
    // now compete for one name.
    Ref<VxGraphic> g = VxG::bitmap->add(own, false, String("assets/gfx/a.png"));
    EXPECT_EQ(U::getBmp(String("assets/gfx/a.png")), own) << "the cache comes first";
    EXPECT_EQ(U::getBmp(g), own);
    EXPECT_FALSE(U::getBmp(String("assets/gfx/none.png")));
    EXPECT_FALSE(U::getBmp(nullptr));
    // A path that climbs out of the library gives null, just like a missing image.
    EXPECT_FALSE(U::getBmp(String("../outside.png")));
}

TEST_F(UBitmapTest, LoadScaledImageKeysBySizeAndDrawsOncePerKey) {
    addImage("assets/gfx/box.png", picture(32, 32));
    // A difference of 0.004 still counts as the image's own size, so the plain asset id comes
    // back.
    EXPECT_EQ(U::loadScaledImage("box", 32.004, 32.004), "assets/gfx/box.png");
    EXPECT_EQ(U::loadScaledImage("box"), "assets/gfx/box.png");
    EXPECT_FALSE(VxG::bitmap->checkCache("assets/gfx/box.png")) << "nothing cached at the image's own size";

    EXPECT_EQ(U::loadScaledImage("box", 64, 32), "assets/gfx/box.png_64x32");
    Ref<BitmapData> wide = cachedBitmap("assets/gfx/box.png_64x32");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->get_width(), 64);
    EXPECT_EQ(wide->get_height(), 32);
    // Column 63 has its centre at 63.5, and 63.5 * 32 / 64 = 31.75 falls in source column 31.
    EXPECT_EQ(wide->getPixel32(63, 31), picture(32, 32)->getPixel32(31, 31)) << "nearest pixel at the corner";

    // The counter is read after the first draw, so any bitmap made by the repeated call would
    // show.
    const uint64_t made = BitmapData::get_createdCount();
    EXPECT_EQ(U::loadScaledImage("box", 64, 32), "assets/gfx/box.png_64x32");
    EXPECT_EQ(BitmapData::get_createdCount(), made) << "a cache hit makes no bitmap";

    // The bitmap size is cut to 40 by 20, but the scale keeps its fraction. A scale of 40/32 would
    // take column 39 from source column 31 (39.5 * 0.8 = 31.6), so the pixel check below tells the
    // two apart.
    EXPECT_EQ(U::loadScaledImage("box", 40.9, 20.2, false), "assets/gfx/box.png_40x20");
    Ref<BitmapData> odd = cachedBitmap("assets/gfx/box.png_40x20");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->get_width(), 40);
    EXPECT_EQ(odd->get_height(), 20);
    // Scaled by 40.9/32 across: the source column of output column 39 is 30.
    EXPECT_EQ(odd->getPixel32(39, 0), picture(32, 32)->getPixel32(static_cast<Int>(39.5 * 32 / 40.9), 0));

    EXPECT_EQ(U::loadScaledImage("missing", 10, 10), std::nullopt);
    EXPECT_EQ(U::loadScaledImage("raw:../../box", 10, 10), std::nullopt);
    // Capture starts after the missing-image calls, so the two lines counted below belong to the
    // two unusable sizes.
    TraceCapture trace;
    EXPECT_EQ(U::loadScaledImage("box", 1e9, 10), std::nullopt);
    EXPECT_EQ(U::loadScaledImage("box", NAN, 10), std::nullopt);
    EXPECT_EQ(trace.lines.size(), 2u);
}

// Grown copies hold exactly what drawing the source through the scale matrix onto a clear
// bitmap gives, smoothed or not, for uneven sizes and partly transparent pixels; shrunk ones
// average the area each pixel covers (BitmapScaleTest), except without smoothing.
TEST_F(UBitmapTest, ScaledImagesMatchDrawingThroughTheMatrix) {
    auto src = picture(7, 5);
    // The four pixels set here have alpha 0, 0x80, 1 and 0xC0, so blending is tried at both ends
    // of the range and between.
    src->setPixel32(0, 0, 0x00FF0000u);
    src->setPixel32(3, 2, 0x80FFFFFFu);
    src->setPixel32(6, 4, 0x01203040u);
    src->setPixel32(5, 1, 0xC0102030u);
    // A plain band, as panels have.
    for (Int x = 1; x < 6; ++x)
        for (Int y = 3; y < 5; ++y) src->setPixel32(x, y, y == 3 ? 0xFF808080u : 0x80408040u);
    addImage("assets/gfx/src.png", src);
    const std::pair<Float, Float> sizes[] = {{64, 40}, {3, 2}, {40.9, 20.2}, {7, 50}, {1, 1}, {13.5, 5}};
    for (bool smooth : {true, false}) {
        for (const auto& [w, h] : sizes) {
            // Smoothed shrinking averages areas and would not match a plain draw. This skips 3x2
            // and 1x1; 7x50 and 13.5x5 stay, as neither side gets smaller.
            if (smooth && (w < 7 || h < 5)) continue;
            std::optional<String> key = U::loadScaledImage("src", w, h, smooth);
            ASSERT_TRUE(key);
            Ref<BitmapData> mine = cachedBitmap(*key);
            ASSERT_TRUE(mine);
            BitmapData drawn(num::toInt(w), num::toInt(h), true, 0u);
            // Scales by the uncut size: 13.5 wide gives a 13 pixel bitmap drawn at 13.5/7.
            platform::Matrix m(w / 7, 0, 0, h / 5);
            drawn.draw(src.get(), &m, nullptr, platform::BlendMode::NORMAL, nullptr, smooth);
            ASSERT_EQ(mine->get_width(), drawn.get_width());
            for (Int y = 0; y < drawn.get_height(); ++y)
                for (Int x = 0; x < drawn.get_width(); ++x)
                    ASSERT_EQ(mine->getPixel32(x, y), drawn.getPixel32(x, y))
                        << w << "x" << h << (smooth ? " smooth" : "") << " at " << x << "," << y;
            // The key holds the size but not the smoothing, so a bitmap left here would be found
            // again by the unsmoothed pass.
            VxG::bitmap->removeByKey(key);
        }
    }
}

TEST_F(UBitmapTest, LoadMonoScaledImage) {
    addImage("assets/gfx/icon.png", picture(10, 6));
    EXPECT_EQ(errorOf([] { U::loadMonoScaledImage("icon", 0); }),
              "Error! Scale must be positive & > 0! (Scale was = 0)");
    EXPECT_EQ(errorOf([] { U::loadMonoScaledImage("icon", -1.5); }),
              "Error! Scale must be positive & > 0! (Scale was = -1.5)");
    // The image is looked up before the scale is checked, so a missing image with scale 0 gives no
    // key instead of an error.
    EXPECT_EQ(U::loadMonoScaledImage("missing", 0), std::nullopt);

    // A scale this close to 1 counts as unscaled. Unlike loadScaledImage at the image's own size,
    // this call does put the image in the cache.
    EXPECT_EQ(U::loadMonoScaledImage("icon", 1.0005), "assets/gfx/icon.png");
    EXPECT_TRUE(VxG::bitmap->checkCache("assets/gfx/icon.png")) << "the unscaled image under its own id";

    EXPECT_EQ(U::loadMonoScaledImage("icon", 1.5), "assets/gfx/icon.png_ScaleX1.5");
    Ref<BitmapData> b = cachedBitmap("assets/gfx/icon.png_ScaleX1.5");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->get_width(), 15);
    EXPECT_EQ(b->get_height(), 9);

    // Black matte: a half-transparent white pixel keeps its alpha and turns grey.
    auto half = makeRef<BitmapData>(2, 2, true, 0x80FFFFFFu);
    addImage("assets/gfx/half.png", half);
    EXPECT_EQ(U::loadMonoScaledImage("half", 2, false, false, true), "assets/gfx/half.png_ScaleX2");
    // White over black at alpha 0x80 gives 0xFF * 0x80 / 0xFF = 0x80 in the red byte; the
    // tolerance of 2 leaves room for rounding.
    const uint32_t p = cachedBitmap("assets/gfx/half.png_ScaleX2")->getPixel32(1, 1);
    EXPECT_EQ(p >> 24, 0x80u);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x80, 2);

    // Through the cached graphic only.
    EXPECT_EQ(U::loadMonoScaledImage("uncached", 2, true, true), std::nullopt);
    // The scale comes from the heights: 12 / 6 = 2, hence the ScaleX2 key.
    EXPECT_EQ(U::loadImageScaleToHeight("icon", 12), "assets/gfx/icon.png_ScaleX2");
    EXPECT_EQ(cachedBitmap("assets/gfx/icon.png_ScaleX2")->get_height(), 12);
    EXPECT_EQ(U::loadImageScaleToHeight("missing", 12), std::nullopt);
}

TEST_F(UBitmapTest, TileSetsAreCutIntoWholeTilesAndScaled) {
    addImage("sheet.png", picture(100, 50));
    // 100 / 16 leaves 6 whole columns and 50 / 16 leaves 3 whole rows. The 96 by 48 pixels they
    // cover are doubled to 192 by 96, and the rest is dropped.
    Ref<BitmapData> big = U::scaleTileBmp("sheet.png", 2, 16, 16);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->get_width(), 192);
    EXPECT_EQ(big->get_height(), 96);
    // Tile (1, 2) lands at (32, 64) doubled: its top-left source pixel is (16, 32).
    EXPECT_EQ(big->getPixel32(32, 64), picture(100, 50)->getPixel32(16, 32));
    // Doubling turns a source pixel into a 2 by 2 block, so the diagonal neighbour has the same
    // colour.
    EXPECT_EQ(big->getPixel32(33, 65), picture(100, 50)->getPixel32(16, 32));

    addImage("thin.png", picture(6, 6));
    // A tile side of 3 * 1.5 = 4.5 is cut to 4, and two tiles make 8. Pixel 3 then maps to 3.5 /
    // (4/3) = 2.6, the last source pixel of the first tile.
    Ref<BitmapData> t = U::scaleTileBmp("thin.png", 1.5, 3, 3, -1, -1, false);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->get_width(), 8);   // stw = 4
    EXPECT_EQ(t->get_height(), 8);  // sth = 4, drawing scale 4/3
    EXPECT_EQ(t->getPixel32(3, 3), picture(6, 6)->getPixel32(2, 2));

    Ref<BitmapData> same = U::scaleTileBmp("thin.png", 1, 3, 3);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->get_width(), 6);

    TraceCapture trace;
    EXPECT_FALSE(U::scaleTileBmp("thin.png", 2, 0, 3));
    EXPECT_FALSE(U::scaleTileBmp("thin.png", 2, 3, -1));
    EXPECT_FALSE(U::scaleTileBmp("missing.png", 2, 3, 3));
    // The last two arguments may both be -1, as in the 1.5 call above, but -5 with 4 is refused.
    EXPECT_FALSE(U::scaleTileBmp("thin.png", 2, 3, 3, -5, 4));
}

TEST_F(UBitmapTest, ScaleAndStoreTilesetDrawsOnce) {
    addImage("sheet.png", picture(32, 16));
    EXPECT_EQ(U::scaleAndStoreTileset("sheet.png", 2, 16, 16), "sheet.png_x2");
    Ref<BitmapData> first = cachedBitmap("sheet.png_x2");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_width(), 64);
    const uint64_t made = BitmapData::get_createdCount();
    EXPECT_EQ(U::scaleAndStoreTileset("sheet.png", 2, 16, 16), "sheet.png_x2");
    EXPECT_EQ(BitmapData::get_createdCount(), made);
    // The same bitmap object is still cached, so the second call did not replace it.
    EXPECT_EQ(cachedBitmap("sheet.png_x2"), first);
    EXPECT_EQ(U::scaleAndStoreTileset("sheet.png", 1.5, 16, 16), "sheet.png_x1.5");
    TraceCapture trace;
    // The key comes back even when the image is missing, so a returned key does not prove that a
    // bitmap was stored.
    EXPECT_EQ(U::scaleAndStoreTileset("missing.png", 2, 16, 16), "missing.png_x2");
    EXPECT_FALSE(VxG::bitmap->checkCache("missing.png_x2"));
}

TEST(USizingTest, ApplyResize) {
    struct Case {
        Float ratio;
        // 1 derives the height from the width (100 / 2 = 50), 0 the width from the height (100 * 2
        // = 200). A ratio of 0 or -1 derives nothing, and either side is raised to at least 1.
        Int axis;
        Float w, h, ew, eh;
    } cases[] = {
        {2, 1, 100, 100, 100, 50}, {2, 0, 100, 100, 200, 100}, {0, 1, 100, 30, 100, 30},
        {-1, 1, 0.5, 0.2, 1, 1},   {2, 1, 100, 50, 100, 50},   {1, 1, 0.5, 40, 1, 1},
        {1, 0, 1.5, 40, 40, 40},
    };
    for (const Case& c : cases) {
        Ref<VxPoint> p = U::applyResize(c.ratio, c.axis, c.w, c.h);
        EXPECT_DOUBLE_EQ(p->x, c.ew) << c.ratio << " " << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(p->y, c.eh) << c.ratio << " " << c.w << "x" << c.h;
    }
    auto given = makeRef<VxPoint>();
    // A point passed in is the one returned, so the caller gets no second object.
    EXPECT_EQ(U::applyResize(0, 1, 5, 5, given), given);
}

TEST(USizingTest, ConformToBoundsLetsTheMaximumWin) {
    auto p = makeRef<VxPoint>(10, 10);
    // The minimum lifts x from 10 to 50, then the maximum brings it down to 40. The fraction in
    // 12.5 is kept.
    U::conformToBounds(p, Dynamic{{"min_width", 50}, {"max_width", 40}, {"min_height", 12.5}});
    EXPECT_EQ(p->x, 40);
    EXPECT_EQ(p->y, 12.5);
    // Bounds that are null or not numbers are ignored, so both values stay as they were.
    U::conformToBounds(p, Dynamic{{"max_height", nullptr}, {"min_width", "wide"}});
    EXPECT_EQ(p->x, 40);
    EXPECT_EQ(p->y, 12.5);
    EXPECT_EQ(U::conformToBounds(p, nullptr), p);
}

TEST(UTileMapTest, BitmapAndBitStringConversions) {
    auto b = makeRef<BitmapData>(2, 2, true, 0xFF000000u);
    b->setPixel32(0, 0, 0x40FF00FFu);  // alpha is not compared
    b->setPixel32(1, 1, 0xFFFF00FFu);
    EXPECT_EQ(U::bmpToCSVLayer(0xFF00FF, *b), "1, 0\n0, 1");
    EXPECT_EQ(U::bmpToArrayIntLayer(0xFF00FF, *b), (std::vector<Int>{1, 0, 0, 1}));
    // Line breaks add no cell, and a character such as x counts as 0.
    EXPECT_EQ(U::splitBitString("101\n0x1"), (std::vector<Int>{1, 0, 1, 0, 0, 1}));
    // Text without a line break measures 0 by 0, however long it is.
    const std::tuple<const char*, Float, Float> dims[] = {
        {"10101", 0, 0}, {"101\n010", 3, 2}, {"1\n0\n1", 0, 3}, {"", 0, 0}};
    for (const auto& [text, x, y] : dims) {
        platform::Point d = U::bitStringDimensions(text);
        EXPECT_EQ(d.x, x) << text;
        EXPECT_EQ(d.y, y) << text;
    }
    // Both ends are included and x runs fastest, which fixes the order of the expected table.
    std::vector<Ref<VxPoint>> locs = U::getLocList(0, 0, 1, 1);
    ASSERT_EQ(locs.size(), 4u);
    const Float expected[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(locs[i]->x, expected[i][0]);
        EXPECT_EQ(locs[i]->y, expected[i][1]);
        locs[i]->put();
    }
    // A start beyond its end, here 2 to 1 in x, gives an empty list.
    EXPECT_TRUE(U::getLocList(2, 0, 1, 5).empty());
}

TEST(UGeometryTest, TestsOnObjects) {
    // No base class prepares the engine here, so the statics are set up first and torn down at the
    // end.
    VxG::initStatics();
    auto a = makeRef<VxObject>(0, 0, 10, 10), b = makeRef<VxObject>(10, 0, 10, 10);
    EXPECT_TRUE(U::aabb_test(*a, *b)) << "touching counts";
    b->set_x(10.5);
    EXPECT_FALSE(U::aabb_test(*a, *b));
    // The gap is 0.5 wide. A first factor of 1.2 on boxes 10 wide closes it; leaving that factor
    // out does not.
    EXPECT_TRUE(U::aabb_test_mult(*a, *b, 1.2, std::nullopt));
    EXPECT_FALSE(U::aabb_test_mult(*a, *b, std::nullopt, 1.0));

    auto panel = makeRef<VxObject>(100, 50, 200, 30), thing = makeRef<VxObject>(0, 0, 40, 20);
    // x = 100 + (200 - 40) / 2 = 180 and y = 50 + (30 - 20) / 2 = 55.
    U::center(*panel, *thing);
    EXPECT_EQ(thing->x, 180);
    EXPECT_EQ(thing->y, 55);
    U::center(*panel, *thing, false, true);

    EXPECT_FALSE(U::circle_test(0, 0, 3, 5, 0, 3)) << "9 + 9 < 25";
    EXPECT_TRUE(U::circle_test(0, 0, 3, 4, 0, 3)) << "18 >= 16";
    // The distance is exactly 5 (a 3-4-5 triangle), so the rim counts as inside.
    EXPECT_TRUE(U::point_circle_test(3, 4, 0, 0, 5));
    EXPECT_FALSE(U::point_circle_test(3, 4.01, 0, 0, 5));

    // The signs follow first minus second: 0 - 100 and 0 - 50 both give -1.
    Ref<VxPoint> d = U::obj_direction(*a, *panel);
    EXPECT_EQ(d->x, -1);
    EXPECT_EQ(d->y, -1);
    d->put();
    d = U::obj_direction(*a, *a);
    EXPECT_EQ(d->x, 0) << "a zero difference gives 0, not 0/0";
    EXPECT_EQ(d->y, 0);
    d->put();
    // The objects are released while the statics still exist.
    a = b = panel = thing = nullptr;
    VxG::destroyStatics();
}

TEST(UGeometryTest, DirectionTexts) {
    // y grows downwards, so -1 is north, and an absent value acts as 0. An x such as 2 or -7 gives
    // "NONE", while an x of 1 or -1 with y out of range gives an empty text.
    const std::tuple<std::optional<Int>, std::optional<Int>, const char*> cases[] = {
        {1, -1, "NE"},
        {2, 0, "NONE"},
        {1, 2, ""},
        {0, -1, "N"},
        {0, 0, "NONE"},
        {0, 1, "S"},
        {1, 0, "E"},
        {1, 1, "SE"},
        {-1, -1, "NW"},
        {-1, 0, "W"},
        {-1, 1, "SW"},
        {-1, 5, ""},
        {std::nullopt, std::nullopt, "NONE"},
        {std::nullopt, 1, "S"},
        {-7, 9, "NONE"},
    };
    // 99 only marks an absent value in the failure message.
    for (const auto& [x, y, expected] : cases)
        EXPECT_EQ(U::dirStr(x, y), expected) << x.value_or(99) << "," << y.value_or(99);
}

}  // namespace
}  // namespace vexel::test
