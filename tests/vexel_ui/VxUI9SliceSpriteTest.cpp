#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "UITestSupport.h"
#include "WidgetTestSupport.h"
#include "platform/core/Dynamic.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

using platform::Rectangle;
using Slices = VxUI9SliceSprite::Slices;

const String kPanel = "assets/gfx/panel.png";

class NineSliceTest : public UITest {
protected:
    NineSliceTest() {
        VxAssets::registerEngineAssets(*library);
        VxUIAssets::registerAssets(*library);
        addImage(kPanel, picture(12, 12));
    }

    Ref<VxUI9SliceSprite> panel(Float w, Float h, Slices slices = {4, 4, 7, 7}, Int tile = 0,
                                const VxGraphicAsset& source = kPanel, const String& id = "") {
        return makeRef<VxUI9SliceSprite>(0, 0, source, Rectangle(0, 0, w, h), slices, tile, false, id);
    }
};

// The source column (or row) that output pixel d of an area of size a shows, for a
// section starting at s0 of size s: repeated, or stretched with the nearest sample.
Int sourceAt(Int d, Int a, Int s0, Int s, bool repeat) {
    if (repeat) return s0 + d % s;
    return s0 + std::min(s - 1, static_cast<Int>((d + 0.5) * s / a));
}

// The pixel a panel of w by h shows at (x, y), worked out from the source's sections.
uint32_t expectedPixel(const BitmapData& src, const Slices& sl, Int tile, Int w, Int h, Int x, Int y) {
    const Int W = src.get_width(), H = src.get_height();
    const Int x1 = sl[0], y1 = sl[1], x2 = sl[2], y2 = sl[3];
    // Columns: left corner, middle, right corner; rows likewise.
    Int col, sx0, sw, dx0, dw;
    if (x < x1) {
        col = 0, sx0 = 0, sw = x1, dx0 = 0, dw = x1;
    } else if (x >= w - (W - x2)) {
        col = 2, sx0 = x2, sw = W - x2, dx0 = w - (W - x2), dw = W - x2;
    } else {
        col = 1, sx0 = x1, sw = x2 - x1, dx0 = x1, dw = w - x1 - (W - x2);
    }
    Int row, sy0, sh, dy0, dh;
    if (y < y1) {
        row = 0, sy0 = 0, sh = y1, dy0 = 0, dh = y1;
    } else if (y >= h - (H - y2)) {
        row = 2, sy0 = y2, sh = H - y2, dy0 = h - (H - y2), dh = H - y2;
    } else {
        row = 1, sy0 = y1, sh = y2 - y1, dy0 = y1, dh = h - y1 - (H - y2);
    }
    // Corners are copied; edges repeat or stretch along their side; the middle per flag.
    const bool repeatX = col == 1 && (tile & 0x10);
    const bool repeatY = row == 1 && (tile & 0x01);
    const Int sx = sourceAt(x - dx0, dw, sx0, sw, repeatX);
    const Int sy = sourceAt(y - dy0, dh, sy0, sh, repeatY);
    return src.getPixel32(sx, sy);
}

TEST_F(NineSliceTest, PanelsOfManySizesShowTheirSourceSections) {
    Ref<BitmapData> src = picture(12, 12);
    const std::vector<std::tuple<Int, Int, Slices>> shapes = {
        {12, 12, {4, 4, 7, 7}},  {100, 40, {4, 4, 7, 7}},   {13, 57, {4, 4, 7, 7}},
        {31, 17, {3, 2, 10, 9}}, {200, 21, {6, 6, 11, 11}}, {9, 9, {4, 4, 7, 7}}};
    for (Int tile : {0x00, 0x10, 0x01, 0x11}) {
        for (const auto& [w, h, slices] : shapes) {
            Ref<VxUI9SliceSprite> p = panel(w, h, slices, tile);
            Ref<BitmapData> pixels = p->get_pixels();
            ASSERT_TRUE(pixels);
            ASSERT_EQ(pixels->get_width(), w);
            ASSERT_EQ(pixels->get_height(), h);
            int wrong = 0;
            for (Int y = 0; y < h; ++y)
                for (Int x = 0; x < w; ++x)
                    if (pixels->getPixel32(x, y) != expectedPixel(*src, slices, tile, w, h, x, y) &&
                        wrong++ < 3)
                        ADD_FAILURE() << "tile " << tile << " " << w << "x" << h << " at " << x << "," << y;
            EXPECT_EQ(wrong, 0) << "tile " << tile << " " << w << "x" << h;
            p->destroy();
        }
    }
}

String keyOf(const Ref<VxUI9SliceSprite>& p) {
    return p->get_graphic() && p->get_graphic()->key ? *p->get_graphic()->key : String();
}

size_t sectionsOf(const String& assetId) {
    size_t n = 0;
    if (VxUI9SliceSprite::sectionCache)
        for (const auto& [key, section] : *VxUI9SliceSprite::sectionCache)
            n += key.rfind(assetId + "_", 0) == 0;
    return n;
}

const VxUI9SliceSprite::PaintRecord* recordOf(const String& paintId) {
    if (!VxUI9SliceSprite::cacheCounter) return nullptr;
    auto it = VxUI9SliceSprite::cacheCounter->find(paintId);
    return it == VxUI9SliceSprite::cacheCounter->end() ? nullptr : &it->second;
}

TEST_F(NineSliceTest, StretchingGivesThePixelsOfADrawThroughTheScaleMatrix) {
    // Every alpha, transparent pixels among them, and odd scale factors both ways.
    auto section = makeRef<BitmapData>(7, 5, true, 0);
    for (Int y = 0; y < 5; ++y)
        for (Int x = 0; x < 7; ++x)
            section->setPixel32(x, y, uint32_t((x * 37 + y * 53) % 256) << 24 | 0x123456u * (x + 1));
    for (auto [w, h] :
         {std::pair{13, 11}, std::pair{3, 2}, std::pair{100, 7}, std::pair{7, 61}, std::pair{19, 5}}) {
        for (Int tile : {0x00, 0x10, 0x01}) {
            auto canvas = makeRef<BitmapData>(120, 70, true, 0xFF808080u);
            VxUI9SliceSprite::bitmapFillRect(*canvas, Rectangle(4, 3, w, h), *section, tile, false);
            // The reference: the section drawn through the same matrix onto a clear bitmap.
            BitmapData drawn(w, h, true, 0u);
            platform::Matrix m;
            m.scale(tile & 0x10 ? 1 : Float(w) / 7, tile & 0x01 ? 1 : Float(h) / 5);
            drawn.draw(section, &m, nullptr, platform::BlendMode::NORMAL, nullptr, false);
            const Int bw = tile & 0x10 ? std::min(7, w) : w, bh = tile & 0x01 ? std::min(5, h) : h;
            int wrong = 0;
            for (Int y = 0; y < bh; ++y)
                for (Int x = 0; x < bw; ++x)
                    wrong += canvas->getPixel32(4 + x, 3 + y) != drawn.getPixel32(x, y);
            EXPECT_EQ(wrong, 0) << w << "x" << h << " tile " << tile;
        }
    }
}

TEST_F(NineSliceTest, IdenticalPanelsShareOnePictureAndTheLastPainterClearsTheCaches) {
    Ref<VxUI9SliceSprite> a = panel(100, 40);
    EXPECT_EQ(keyOf(a), "assets/gfx/panel.png_4,4,7,7_100x40_0_false");
    EXPECT_EQ(a->paintScale9_id, "assets/gfx/panel.png_4,4,7,7_(x: 0 | y: 0 | w: 100 | h: 40)");
    ASSERT_TRUE(recordOf(a->paintScale9_id));
    EXPECT_EQ(recordOf(a->paintScale9_id)->useCount, 1);
    EXPECT_EQ(recordOf(a->paintScale9_id)->subKeys->front(), "assets/gfx/panel.png_0_0_4_4_");
    EXPECT_EQ(sectionsOf(kPanel), 9u);

    // The second panel builds the key and looks it up: no bitmap, no section cut.
    const uint64_t bitmaps = BitmapData::get_createdCount();
    const Int cut = VxUI9SliceSprite::bitmapsCreated;
    Ref<VxUI9SliceSprite> b = panel(100, 40);
    EXPECT_EQ(BitmapData::get_createdCount(), bitmaps);
    EXPECT_EQ(VxUI9SliceSprite::bitmapsCreated, cut);
    EXPECT_EQ(b->get_graphic(), a->get_graphic());
    EXPECT_EQ(b->paintScale9_id, "");
    // Resizing to the size it has reloads the picture and counts nothing.
    a->resize(100, 40);
    EXPECT_EQ(BitmapData::get_createdCount(), bitmaps);
    EXPECT_EQ(recordOf(a->paintScale9_id)->useCount, 1);

    // A panel that only loaded the picture changes nothing when it goes; the painter
    // takes its paint record, its sections and (as the last user) the picture with it.
    const String key = keyOf(a);
    b->destroy();
    EXPECT_EQ(recordOf(a->paintScale9_id)->useCount, 1);
    EXPECT_TRUE(VxG::bitmap->checkCache(key));
    a->destroy();
    EXPECT_TRUE(cachesHoldNothingOf(kPanel));
    EXPECT_FALSE(VxG::bitmap->checkCache(key));
}

// A builder that fails after painting drops its panel without destroy: the panel still
// gives back its use of the paint, and a destroyed panel does not give it back twice.
TEST_F(NineSliceTest, APanelDroppedWithoutDestroyGivesBackItsPaint) {
    Ref<VxUI9SliceSprite> kept = panel(100, 40);
    const String keptId = kept->paintScale9_id;
    // A second painter of the same paint: the picture left the bitmap cache in between.
    VxG::bitmap->removeByKey(keyOf(kept));
    Ref<VxUI9SliceSprite> second = panel(100, 40);
    ASSERT_EQ(second->paintScale9_id, keptId);
    EXPECT_EQ(recordOf(keptId)->useCount, 2);
    second->destroy();
    second = nullptr;
    ASSERT_TRUE(recordOf(keptId));
    EXPECT_EQ(recordOf(keptId)->useCount, 1);

    Ref<VxUI9SliceSprite> dropped = panel(50, 20);
    const String droppedId = dropped->paintScale9_id;
    ASSERT_TRUE(recordOf(droppedId));
    dropped = nullptr;
    EXPECT_FALSE(recordOf(droppedId));
    kept = nullptr;
    EXPECT_TRUE(cachesHoldNothingOf(kPanel));
}

TEST_F(NineSliceTest, ResizingPaintsTheNewSizeAndReleasesTheOldPaint) {
    auto centre = makeRef<VxPoint>(0.5, 0.5);
    auto p = makeRef<VxUI9SliceSprite>(50, 50, kPanel, Rectangle(0, 0, 100, 40), Slices{4, 4, 7, 7}, 0, false,
                                       "", -1, centre);
    // The first paint already grew the panel from nothing about its centre.
    EXPECT_DOUBLE_EQ(p->x, 0);
    EXPECT_DOUBLE_EQ(p->y, 30);
    const String first = p->paintScale9_id, firstKey = keyOf(p);
    p->resize(120, 60);
    EXPECT_DOUBLE_EQ(p->x, -10);
    EXPECT_DOUBLE_EQ(p->y, 20);
    EXPECT_EQ(p->get_pixels()->get_width(), 120);
    EXPECT_FALSE(recordOf(first));
    EXPECT_FALSE(VxG::bitmap->checkCache(firstKey)) << "the old picture had no other user";
    ASSERT_TRUE(recordOf(p->paintScale9_id));
    EXPECT_EQ(VxUI9SliceSprite::cacheCounter->size(), 1u);

    p->resize(0, 0);
    EXPECT_EQ(p->get_pixels()->get_width(), 1);
    EXPECT_EQ(p->get_pixels()->get_height(), 1);
    EXPECT_EQ(keyOf(p), "assets/gfx/panel.png_4,4,7,7_1x1_0_false");

    // A ratio keeps width over height (the height follows the width); the centre stays.
    const Float cx = p->x + p->width / 2, cy = p->y + p->height / 2;
    p->set_resize_ratio(2);
    p->resize(80, 80);
    EXPECT_EQ(p->get_pixels()->get_width(), 80);
    EXPECT_EQ(p->get_pixels()->get_height(), 40);
    EXPECT_DOUBLE_EQ(p->x + p->width / 2, cx);
    EXPECT_DOUBLE_EQ(p->y + p->height / 2, cy);
    p->destroy();
    EXPECT_TRUE(cachesHoldNothingOf(kPanel));
}

TEST_F(NineSliceTest, SourcesDefaultsAndSliceTexts) {
    auto chrome = makeRef<VxUI9SliceSprite>(0, 0, nullptr, Rectangle(0, 0, 40, 30), std::nullopt);
    EXPECT_EQ(chrome->get_asset_id(), VxUIAssets::IMG_CHROME);
    EXPECT_EQ(*chrome->get_slice9(), (Slices{4, 4, 7, 7}));
    EXPECT_EQ(keyOf(chrome), String(VxUIAssets::IMG_CHROME) + "_4,4,7,7_40x30_0_false");
    EXPECT_EQ(chrome->get_originalKey(), keyOf(chrome));
    chrome->destroy();

    // A cached graphic gives its key and pixels; a tint applies to the sprite.
    Ref<VxGraphic> g = VxG::bitmap->add(picture(12, 12), false, String("mine"));
    auto tinted = makeRef<VxUI9SliceSprite>(0, 0, g, Rectangle(0, 0, 20, 20), Slices{4, 4, 7, 7}, 0, false,
                                            "", -1, nullptr, 1, false, Int(0xFF00FF00u));
    EXPECT_EQ(tinted->get_asset_id(), "mine");
    EXPECT_EQ(tinted->get_raw_pixels(), g->bitmap);
    EXPECT_EQ(tinted->color.value & 0xFFFFFFu, 0x00FF00u);
    tinted->destroy();

    // Sized without painting.
    auto lazy = makeRef<VxUI9SliceSprite>(0, 0, kPanel, Rectangle(0, 0, 0.5, 30), Slices{4, 4, 7, 7}, 0,
                                          false, "", -1, nullptr, 1, true);
    EXPECT_FALSE(lazy->get_graphic());
    EXPECT_DOUBLE_EQ(lazy->width, 1);
    EXPECT_DOUBLE_EQ(lazy->height, 30);

    EXPECT_EQ(VxUI9SliceSprite::getRectIntsFromString("6,6,11,11"), (Slices{6, 6, 11, 11}));
    EXPECT_EQ(VxUI9SliceSprite::getRectIntsFromString("1,x,3,4"), (Slices{1, 0, 3, 4}));
    for (const char* bad : {"1,2,3", "1,2,3,4,5", ""})
        EXPECT_EQ(VxUI9SliceSprite::getRectIntsFromString(bad), std::nullopt);
    std::optional<Rectangle> r = VxUI9SliceSprite::getRectFromString("1,2,3,4");
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->width, 3);
    EXPECT_FALSE(VxUI9SliceSprite::getRectFromString("1,2"));
}

TEST_F(NineSliceTest, RawPixelsWithTheSameIdShareOnePictureEvenWhenTheyDiffer) {
    auto red = makeRef<BitmapData>(12, 12, true, 0xFFFF0000u);
    auto blue = makeRef<BitmapData>(12, 12, true, 0xFF0000FFu);
    auto a =
        makeRef<VxUI9SliceSprite>(0, 0, red, Rectangle(0, 0, 30, 30), Slices{4, 4, 7, 7}, 0, false, "skin");
    auto b =
        makeRef<VxUI9SliceSprite>(0, 0, blue, Rectangle(0, 0, 30, 30), Slices{4, 4, 7, 7}, 0, false, "skin");
    EXPECT_EQ(a->get_graphic(), b->get_graphic());
    EXPECT_EQ(b->get_pixels()->getPixel32(15, 15), 0xFFFF0000u);
    a->destroy();
    b->destroy();
}

TEST_F(NineSliceTest, ADroppedPictureIsPaintedAgainWithTheCountsAsTheyAre) {
    Ref<VxUI9SliceSprite> p = panel(60, 30);
    const String id = p->paintScale9_id;
    VxG::bitmap->removeByKey(keyOf(p));
    p->resize(60, 30);
    EXPECT_EQ(p->paintScale9_id, id);
    EXPECT_EQ(recordOf(id)->useCount, 1);
    Ref<BitmapData> src = picture(12, 12);
    EXPECT_EQ(p->get_pixels()->getPixel32(30, 15), expectedPixel(*src, {4, 4, 7, 7}, 0, 60, 30, 30, 15));
    p->destroy();
    EXPECT_TRUE(cachesHoldNothingOf(kPanel));
}

TEST_F(NineSliceTest, SectionsWithoutExtentPaintNothing) {
    // A middle column of no width, stretched and repeated into a wide panel: no division by
    // zero, no endless repeat; that column keeps the canvas's white.
    for (Int tile : {0x00, 0x11}) {
        Ref<VxUI9SliceSprite> p = panel(40, 20, {4, 4, 4, 7}, tile);
        Ref<BitmapData> pixels = p->get_pixels();
        EXPECT_EQ(pixels->getPixel32(20, 10), 0xFFFFFFFFu) << tile;
        EXPECT_EQ(pixels->getPixel32(1, 1), picture(12, 12)->getPixel32(1, 1)) << tile;
        p->destroy();
    }
    // Slices past the image's edge give sections of no extent, not an error.
    Ref<VxUI9SliceSprite> past = panel(40, 40, {4, 4, 20, 20});
    EXPECT_EQ(past->get_pixels()->get_width(), 40);
    past->destroy();
}

TEST_F(NineSliceTest, AMissingSourcePaintsNothingWithATraceLine) {
    TraceCapture traces;
    auto p = makeRef<VxUI9SliceSprite>(0, 0, String("assets/gfx/none.png"), Rectangle(0, 0, 30, 20),
                                       Slices{4, 4, 7, 7});
    ASSERT_TRUE(p->get_pixels());
    EXPECT_EQ(p->get_pixels()->getPixel32(15, 10), 0xFFFFFFFFu);
    EXPECT_EQ(p->paintScale9_id, "");
    ASSERT_FALSE(traces.lines.empty());
    EXPECT_NE(traces.lines.back().find("assets/gfx/none.png"), String::npos);
    p->destroy();
    EXPECT_TRUE(cachesHoldNothingOf("assets/gfx/none.png"));
    EXPECT_EQ(VxUI9SliceSprite::paintScale9(*makeRef<BitmapData>(4, 4), kPanel, nullptr,
                                            *makeRef<VxRect>(0, 0, 4, 4)),
              "");
}

TEST_F(NineSliceTest, SizesPastTheLargestBitmapAreCutDownWithATraceLine) {
    TraceCapture traces;
    Ref<VxUI9SliceSprite> p = panel(100000, 10);
    EXPECT_EQ(p->get_pixels()->get_width(), BitmapData::MAX_SIZE);
    ASSERT_FALSE(traces.lines.empty());
    EXPECT_NE(traces.lines.back().find("16384"), String::npos);
    p->destroy();
}

TEST_F(NineSliceTest, MembersByName) {
    Ref<VxUI9SliceSprite> p = panel(30, 30);
    const VxPropertyRegistry& r = p->propertyRegistry();
    EXPECT_EQ(r.className(), "vexel.addons.ui.VxUI9SliceSprite");
    EXPECT_EQ(r.get(p->propertySelf(), "TILE_H"), 16);
    EXPECT_EQ(r.get(p->propertySelf(), "TILE_BOTH"), 17);
    EXPECT_EQ(r.get(p->propertySelf(), "paintScale9_id"), p->paintScale9_id);
    r.call(p->propertySelf(), "resize", {50, 20});
    EXPECT_EQ(p->get_pixels()->get_width(), 50);
    VxValue records = r.call(p->propertySelf(), "cacheCounter");
    EXPECT_EQ(records.value()[p->paintScale9_id]["useCount"], 1);
    EXPECT_NE(errorOf([&] { r.set(p->propertySelf(), "TILE_H", 3); }), "");
    p->destroy();
}

}  // namespace
}  // namespace vexel::test
