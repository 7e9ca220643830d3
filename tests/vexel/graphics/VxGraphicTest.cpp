/*
 * Checks how graphics are made, cached, shared and let go. The tests call the VxGraphic factories
 * and compare the key, pixels and identity of the result with what the bitmap cache holds, so a
 * cache hit shows as the same object and a released entry as a null lookup. Later tests raise and
 * drop use counts by hand, through VxGraphicUse and through a sprite, then look for the cache
 * entry and the bitmap. The fixture sets up the global cache and asset library again for each
 * test, so generated keys such as "pixels" start afresh.
 */
#include "vexel/graphics/VxGraphic.h"

#include <gtest/gtest.h>

#include "vexel/VxSprite.h"
#include "vexel/graphics/GraphicsTestUtil.h"
#include "vexel/graphics/VxGraphicUse.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/frames/VxTileFrames.h"

using namespace vexel;
using namespace vexel::test;
using platform::BitmapData;

namespace {

// An image built into the program: every instance is a new 6 by 4 bitmap.
class EmbeddedSquare : public BitmapData {
    // The registered name doubles as the cache key that fromClass gives the graphic.
    VX_CLASS_NAME(EmbeddedSquare, "tests.EmbeddedSquare");
    EmbeddedSquare() : BitmapData(6, 4, true, 0xFF123456) {}
};

// Registered by name like the embedded image but not a BitmapData, so fromClass has no pixels to
// take from it.
class NotABitmap : public RefCounted {
    VX_CLASS_NAME(NotABitmap, "tests.NotABitmap");
};

}  // namespace

class VxGraphicTest : public GraphicsTest {
protected:
    // This initializer runs after the base constructor, which has called initStatics by then, so
    // the cache exists when the pointer is dereferenced.
    BitmapFrontEnd& cache = *VxG::bitmap;
};

// The colour enters the key as a signed 32-bit number: 0xFFFFFFFF reads as -1 and 0xFF000000 as
// -16777216.
TEST_F(VxGraphicTest, RectanglesAreCachedUnderTheirSizeAndSignedColour) {
    Ref<VxGraphic> white = VxGraphic::fromRectangle(10, 10, 0xFFFFFFFF);
    EXPECT_EQ(white->key, std::optional<String>("10x10:-1"));
    EXPECT_EQ(cache.get("10x10:-1"), white);
    EXPECT_EQ(white->bitmap->getPixel32(9, 9), 0xFFFFFFFFu);
    EXPECT_EQ(VxGraphic::fromRectangle(10, 10, 0xFFFFFFFF), white);
    EXPECT_EQ(VxGraphic::fromRectangle(2, 3, 0xFF000000)->key, std::optional<String>("2x3:-16777216"));

    Ref<VxGraphic> second = VxGraphic::fromRectangle(10, 10, 0xFFFFFFFF, true);
    EXPECT_NE(second, white);
    // This is the taken key "10x10:-1" with the counter 1 appended, not a colour of -11.
    EXPECT_EQ(second->key, std::optional<String>("10x10:-11"));
    EXPECT_FALSE(second->unique);
}

TEST_F(VxGraphicTest, UniqueCopiesOwnTheirPixels) {
    Ref<VxGraphic> source = VxGraphic::fromRectangle(4, 4, 0xFF00FF00);
    // Set by hand, because a rectangle comes from no asset, to show below that a unique copy
    // inherits the key.
    source->assetsKey = "images/green.png";
    EXPECT_EQ(VxGraphic::fromGraphic(source), source);

    Ref<VxGraphic> copy = VxGraphic::fromGraphic(source, true);
    EXPECT_NE(copy, source);
    EXPECT_NE(copy->bitmap, source->bitmap);
    EXPECT_EQ(copy->bitmap->getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_TRUE(copy->unique);
    EXPECT_EQ(copy->assetsKey, source->assetsKey);
    EXPECT_EQ(cache.get(*copy->key), copy);
}

TEST_F(VxGraphicTest, BitmapsAreFoundAgainByIdentity) {
    auto bitmap = picture(8, 8);
    Ref<VxGraphic> g = VxGraphic::fromBitmapData(bitmap);
    EXPECT_EQ(g->key, std::optional<String>("pixels"));
    EXPECT_EQ(VxGraphic::fromBitmapData(bitmap), g);
    // Equal pixels do not make a match: this picture is another object, so it gets the base key
    // with a counter.
    EXPECT_EQ(VxGraphic::fromBitmapData(picture(8, 8))->key, std::optional<String>("pixels1"));

    Ref<VxGraphic> loose = VxGraphic::fromBitmapData(bitmap, false, std::nullopt, false);
    Ref<VxGraphic> loose2 = VxGraphic::fromBitmapData(bitmap, false, std::nullopt, false);
    EXPECT_NE(loose, g);
    EXPECT_NE(loose, loose2);
    EXPECT_FALSE(loose->key);
    // The two entries are "pixels" and "pixels1". The loose graphics, made with the last argument
    // false, have no key and add nothing.
    EXPECT_EQ(cache.get_cache().size(), 2u);
}

TEST_F(VxGraphicTest, AssetGraphicsLoadThroughTheLibraries) {
    addImage("images/hero.png", picture(5, 7));
    EXPECT_EQ(VxGraphic::fromAssetKey("images/missing.png"), nullptr);
    // A path that climbs out of the library gives null just as a missing image does, and neither
    // attempt leaves a cache entry behind.
    EXPECT_EQ(VxGraphic::fromAssetKey("../images/hero.png"), nullptr);
    EXPECT_TRUE(cache.get_cache().empty());

    Ref<VxGraphic> hero = VxGraphic::fromAssetKey("images/hero.png");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->key, std::optional<String>("images/hero.png"));
    EXPECT_EQ(hero->assetsKey, std::optional<String>("images/hero.png"));
    EXPECT_EQ(hero->width, 5);
    EXPECT_EQ(hero->height, 7);
    EXPECT_EQ(VxGraphic::fromAssetKey("images/hero.png"), hero);
    // The bitmap is kept out of the platform's own cache.
    EXPECT_FALSE(platform::Assets::cache().hasBitmapData("images/hero.png"));

    // The graphic follows its asset when the libraries change.
    library->addBytes("images/hero.png", platform::AssetType::IMAGE, picture(5, 7, 0x99)->encodePNG());
    // The reload reaches the graphic already held: its red channel goes from the first picture's
    // 0x40 to the new seed 0x99.
    cache.onAssetsReload();
    EXPECT_EQ(hero->bitmap->getPixel32(0, 0), 0xFF990000u);
}

TEST_F(VxGraphicTest, ClassGraphicsAreKeyedByClassName) {
    Ref<VxGraphic> g = VxGraphic::fromClass(VxClass::get<EmbeddedSquare>());
    EXPECT_EQ(g->key, std::optional<String>("tests.EmbeddedSquare"));
    EXPECT_EQ(g->assetsClass, &VxClass::get<EmbeddedSquare>());
    EXPECT_EQ(g->width, 6);
    EXPECT_EQ(VxGraphic::fromClass(VxClass::get<EmbeddedSquare>()), g);
    // Gives a new instance of the class with the same fill, not the bitmap the graphic already
    // holds.
    Ref<BitmapData> fresh = g->getBitmapFromSystem();
    EXPECT_NE(fresh, g->bitmap);
    EXPECT_EQ(fresh->getPixel32(0, 0), 0xFF123456u);

    Ref<VxGraphic> none = VxGraphic::fromClass(VxClass::get<NotABitmap>());
    // The graphic itself is not null here, so a caller has to look at its bitmap to notice the
    // failure.
    EXPECT_FALSE(none->bitmap);
    EXPECT_EQ(none->width, 0);
    EXPECT_EQ(none->height, 0);
}

TEST_F(VxGraphicTest, FrameGraphicsHoldTheUprightPicture) {
    Ref<VxGraphic> sheet = VxGraphic::fromBitmapData(picture(16, 16), false, String("sheet"));
    Ref<VxImageFrame> region = VxImageFrame::fromGraphic(sheet, VxRect::get(4, 4, 8, 8));
    region->get_frame()->name = "gem";
    Ref<VxGraphic> gem = VxGraphic::fromFrame(region->get_frame());
    EXPECT_EQ(gem->key, std::optional<String>("sheet:gem"));
    // Both sides are 0xFF400404: the region starts at (4, 4), and picture writes y to green and x
    // to blue.
    EXPECT_EQ(gem->bitmap->getPixel32(0, 0), sheet->bitmap->getPixel32(4, 4));
    EXPECT_EQ(gem->get_imageFrame()->get_frame()->name, std::optional<String>("gem"));
    EXPECT_EQ(VxGraphic::fromFrame(region->get_frame()), gem);

    // Without a name the key is built from the frame's rectangle, so the same frame now leads to a
    // different key.
    region->get_frame()->name.reset();
    EXPECT_EQ(VxGraphic::fromFrame(region->get_frame())->key,
              std::optional<String>("sheet:(x: 4 | y: 4 | w: 8 | h: 8)"));
}

TEST_F(VxGraphicTest, UseCountReleasesOnlyWhatMayGo) {
    Ref<VxGraphic> kept = VxGraphic::fromRectangle(2, 2, 0xFF0000FF);
    kept->persist = true;
    // persist outweighs the count: at zero uses the graphic stays cached and its bitmap stays
    // alive.
    kept->set_useCount(0);
    EXPECT_EQ(cache.get("2x2:-16776961"), kept);
    EXPECT_FALSE(kept->bitmap->get_disposed());

    Ref<VxGraphic> used = VxGraphic::fromRectangle(3, 3, 0xFF0000FF);
    used->set_useCount(1);
    // Falling from one to zero removes the cache entry, disposes the bitmap and clears the key.
    // The local Ref keeps the object itself readable.
    used->set_useCount(0);
    EXPECT_EQ(cache.get("3x3:-16776961"), nullptr);
    EXPECT_TRUE(used->bitmap->get_disposed());
    EXPECT_FALSE(used->key);
    EXPECT_EQ(used->get_useCount(), 0);

    // Only a cached graphic is released by switching destroyOnNoUse on.
    Ref<VxGraphic> loose = VxGraphic::fromBitmapData(picture(2, 2), false, std::nullopt, false);
    loose->set_destroyOnNoUse(false);
    loose->set_destroyOnNoUse(true);
    EXPECT_FALSE(loose->bitmap->get_disposed());
    Ref<VxGraphic> idle = VxGraphic::fromRectangle(4, 4, 0);
    idle->set_destroyOnNoUse(false);
    EXPECT_EQ(cache.get("4x4:0"), idle);
    // The count is already zero, so switching the flag on releases the graphic at once, with no
    // further change of the count.
    idle->set_destroyOnNoUse(true);
    EXPECT_EQ(cache.get("4x4:0"), nullptr);
}

TEST_F(VxGraphicTest, CollectionListsAndReloading) {
    Ref<VxGraphic> g = VxGraphic::fromRectangle(8, 8, 0xFFFFFFFF);
    auto& list = g->getFramesCollections(VxFrameCollectionType::TILES);
    // Addresses are compared because two separate empty lists would also be equal by value.
    EXPECT_EQ(&g->getFramesCollections(VxFrameCollectionType::TILES), &list);
    g->addFrameCollection(makeRef<VxFramesCollection>(nullptr));
    EXPECT_EQ(g->frameCollections.size(), 1u);

    Ref<BitmapData> before = g->bitmap;
    g->isDumped = true;
    // A rectangle has no asset or class to load from again, so undump keeps the bitmap and clears
    // the flag.
    g->undump();
    EXPECT_EQ(g->bitmap, before);
    EXPECT_FALSE(g->isDumped);
    // The setter hands back its null argument yet leaves the bitmap in place, so the return value
    // does not tell what the graphic holds.
    EXPECT_EQ(g->set_bitmap(nullptr), nullptr);
    EXPECT_EQ(g->bitmap, before);

    Ref<VxImageFrame> whole = g->get_imageFrame();
    EXPECT_EQ(g->get_imageFrame(), whole);
    // A uv width of 1 means that the frame spans the full width of the bitmap.
    EXPECT_DOUBLE_EQ(whole->get_frame()->uv->width, 1);
}

// Destroying a graphic destroys the collections cut from it, and no factory hands them out
// again.
TEST_F(VxGraphicTest, DestroyTakesItsCollectionsAlong) {
    Ref<VxGraphic> g = VxGraphic::fromRectangle(32, 32, 0xFFFFFFFF);
    Ref<VxImageFrame> image = g->get_imageFrame();
    Ref<VxTileFrames> tiles = VxTileFrames::fromGraphic(g, VxPoint::get(16, 16));
    ASSERT_EQ(tiles->get_numFrames(), 4);
    // The local g keeps the object alive after its removal, so the emptied collections can still
    // be inspected.
    cache.remove(g);
    EXPECT_EQ(image->get_numFrames(), 0);
    EXPECT_EQ(tiles->get_numFrames(), 0);
    EXPECT_TRUE(g->frameCollections.empty());
    EXPECT_FALSE(g->shader);

    Ref<VxTileFrames> again = VxTileFrames::fromGraphic(g, VxPoint::get(16, 16));
    // Identity is what counts here; the check does not pin down what the factory returns for a
    // destroyed graphic.
    EXPECT_NE(again, tiles);
}

TEST_F(VxGraphicTest, AUseCountsWhileItHoldsTheGraphicAndGivesItBackOnce) {
    Ref<VxGraphic> a = VxGraphic::fromRectangle(5, 5, 0xFF00FF00);
    Ref<VxGraphic> b = VxGraphic::fromRectangle(6, 6, 0xFF00FF00);
    {
        VxGraphicUse use(a);
        EXPECT_EQ(a->get_useCount(), 1);
        use.reset(a);  // the same graphic: still one use
        EXPECT_EQ(a->get_useCount(), 1);
        VxGraphicUse moved(std::move(use));
        // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from use holds nothing, and this checks it
        EXPECT_FALSE(use);
        EXPECT_EQ(a->get_useCount(), 1);
        moved.reset(b);  // the old graphic's last use goes: it leaves the cache
        EXPECT_EQ(b->get_useCount(), 1);
        EXPECT_EQ(cache.get("5x5:-16711936"), nullptr);
        EXPECT_TRUE(a->bitmap->get_disposed());
    }
    // Both use objects have gone by now, but the moved-from one held nothing, so b was given back
    // once.
    EXPECT_EQ(b->get_useCount(), 0);
    EXPECT_EQ(cache.get("6x6:-16711936"), nullptr);
}

TEST_F(VxGraphicTest, ASpriteHoldsOneUseOfItsGraphicUntilItGoes) {
    Ref<VxGraphic> g = VxGraphic::fromRectangle(7, 7, 0xFF0000FF);
    {
        auto sprite = makeRef<VxSprite>();
        sprite->loadGraphic(g);
        // Loading the same graphic again must not add a second use, or one would be left over once
        // the sprite is gone.
        sprite->loadGraphic(g);
        EXPECT_EQ(g->get_useCount(), 1);
        EXPECT_EQ(sprite->get_graphic(), g);
    }
    EXPECT_EQ(g->get_useCount(), 0);
}
