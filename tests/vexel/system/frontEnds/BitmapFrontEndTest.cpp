/*
 * Exercises the bitmap cache: how keys are made, how different sources become cached graphics, and
 * what takes them out again. Tests create graphics, change their use counts or flags, and then
 * look at both the cache and the bitmap's disposed flag, since a graphic can lose its key without
 * being destroyed. They work on the engine's shared cache, and its contents and unique-key counter
 * build up within a test, so the order of statements matters.
 */
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

#include <gtest/gtest.h>

#include "vexel/graphics/GraphicsTestUtil.h"
#include "vexel/graphics/frames/VxFrame.h"

using namespace vexel;
using namespace vexel::test;

class BitmapFrontEndTest : public GraphicsTest {
protected:
    // Bound while the fixture is being constructed, after the GraphicsTest base and before SetUp()
    // runs, so VxG::bitmap has to exist by then.
    BitmapFrontEnd& cache = *VxG::bitmap;
};

TEST_F(BitmapFrontEndTest, UniqueKeysShareOneCounter) {
    EXPECT_EQ(cache.getUniqueKey(), "pixels");
    EXPECT_EQ(cache.getUniqueKey(std::nullopt), "pixels");
    VxGraphic::fromBitmapData(picture(1, 1), false, String("pixels"));
    // A free key comes back bare and leaves the counter alone, as the two calls above show. A
    // taken one gets the next number, whatever its base: pixels1, pixels2 and then hero3, although
    // hero1 is free.
    EXPECT_EQ(cache.getUniqueKey(), "pixels1");
    VxGraphic::fromBitmapData(picture(1, 1), false, String("pixels1"));
    EXPECT_EQ(cache.getUniqueKey(), "pixels2");
    VxGraphic::fromBitmapData(picture(1, 1), false, String("hero"));
    EXPECT_EQ(cache.getUniqueKey(String("hero")), "hero3");

    // These cases run in order and carry on from a counter of 3, so moving one changes the numbers
    // wanted. A given key wins over the system key, and uniqueness applies to whichever was
    // picked. With neither, a unique key is made even though none was asked for. Generating a key
    // stores nothing, which is why sys stays free throughout.
    struct Case {
        std::optional<String> systemKey, key;
        bool unique;
        String want;
    } cases[] = {
        {"sys", std::nullopt, false, "sys"}, {"sys", "mine", false, "mine"},
        {"sys", std::nullopt, true, "sys"},  {"hero", std::nullopt, true, "hero4"},
        {"sys", "hero", true, "hero5"},      {std::nullopt, std::nullopt, false, "pixels6"},
    };
    for (const Case& c : cases) EXPECT_EQ(cache.generateKey(c.systemKey, c.key, c.unique), c.want);
}

TEST_F(BitmapFrontEndTest, AddHandsEachFormToItsFactory) {
    addImage("images/a.png", picture(3, 3));
    Ref<VxGraphic> byId = cache.add("images/a.png");
    ASSERT_TRUE(byId);
    EXPECT_EQ(cache.add(String("images/a.png")), byId);
    // Asking for a unique graphic makes a second one from the same asset under a numbered key,
    // where the plain call above returned the cached one.
    Ref<VxGraphic> uniqueId = cache.add("images/a.png", true);
    EXPECT_NE(uniqueId, byId);
    EXPECT_EQ(uniqueId->key, std::optional<String>("images/a.png1"));
    EXPECT_EQ(cache.add("images/none.png"), nullptr);
    EXPECT_EQ(cache.add(nullptr), nullptr);

    // Adding a graphic, or the bitmap it already holds, finds the cached graphic instead of
    // wrapping it a second time.
    EXPECT_EQ(cache.add(byId), byId);
    Ref<VxGraphic> byBitmap = cache.add(byId->bitmap);
    EXPECT_EQ(byBitmap, byId);
    auto fresh = picture(2, 2);
    Ref<VxGraphic> g = cache.add(fresh, false, String("fresh"));
    EXPECT_EQ(cache.findKeyForBitmap(fresh), std::optional<String>("fresh"));
    // Bitmaps are matched by identity, so another picture of the same size has no key.
    EXPECT_EQ(cache.findKeyForBitmap(picture(2, 2)), std::nullopt);
    EXPECT_TRUE(cache.checkCache("fresh"));
    // The colour goes into the key as a signed 32-bit number, which turns 0xFFFFFFFF into -1.
    EXPECT_EQ(cache.create(4, 4, 0xFFFFFFFF)->key, std::optional<String>("4x4:-1"));
}

TEST_F(BitmapFrontEndTest, ClearCacheKeepsWhatIsUsedOrPersistent) {
    // The colours differ because size and colour make up the key; with equal ones the three would
    // share a single entry.
    Ref<VxGraphic> used = cache.create(1, 1, 0xFF000001);
    used->set_useCount(1);
    Ref<VxGraphic> persistent = cache.create(1, 1, 0xFF000002);
    persistent->persist = true;
    Ref<VxGraphic> idle = cache.create(1, 1, 0xFF000003);
    // Opting out of destroyOnNoUse does not protect a graphic from clearCache, unlike clearUnused
    // further down.
    idle->set_destroyOnNoUse(false);

    cache.clearCache();
    EXPECT_EQ(cache.get(*used->key), used);
    EXPECT_EQ(cache.get(*persistent->key), persistent);
    // Destroying the graphic also empties its key, so the key must not be dereferenced from here
    // on.
    EXPECT_FALSE(idle->key);
    EXPECT_TRUE(idle->bitmap->get_disposed());

    Ref<VxGraphic> negative = cache.create(2, 2, 0);
    negative->set_destroyOnNoUse(false);
    negative->set_useCount(-1);
    cache.removeIfNoUse(negative);
    EXPECT_TRUE(cache.checkCache("2x2:0"));

    // clearUnused also spares graphics that opted out of destroyOnNoUse.
    Ref<VxGraphic> optedOut = cache.create(6, 6, 0);
    optedOut->set_destroyOnNoUse(false);
    Ref<VxGraphic> unused = cache.create(7, 7, 0);
    cache.clearUnused();
    EXPECT_TRUE(cache.checkCache("6x6:0"));
    EXPECT_FALSE(cache.checkCache("7x7:0"));
    EXPECT_TRUE(unused->bitmap->get_disposed());

    // A reset spares nothing, not even the persistent graphic that clearCache left alone.
    cache.reset();
    EXPECT_TRUE(cache.get_cache().empty());
    EXPECT_TRUE(persistent->bitmap->get_disposed());
}

TEST_F(BitmapFrontEndTest, RemovalDropsKeysAndDestroys) {
    addImage("images/a.png", picture(3, 3));
    Ref<VxGraphic> g = cache.add("images/a.png");
    // Without this the later check on the platform's cache would pass even if remove() never
    // touched it.
    platform::Assets::getBitmapData("images/a.png");  // into the platform's cache
    cache.remove(g);
    EXPECT_FALSE(cache.checkCache("images/a.png"));
    EXPECT_FALSE(platform::Assets::cache().hasBitmapData("images/a.png"));
    EXPECT_TRUE(g->bitmap->get_disposed());

    Ref<VxGraphic> kept = cache.create(3, 3, 0);
    // removeKey just forgets the entry and leaves the bitmap usable, while removeByKey below also
    // destroys the graphic.
    cache.removeKey(String("3x3:0"));
    EXPECT_FALSE(kept->bitmap->get_disposed());
    Ref<VxGraphic> byKey = cache.create(5, 5, 0);
    cache.removeByKey(String("5x5:0"));
    EXPECT_TRUE(byKey->bitmap->get_disposed());
    // A missing key and a null graphic are accepted and do nothing.
    cache.removeByKey(std::nullopt);
    cache.remove(nullptr);

    // A graphic without a key is still destroyed.
    Ref<VxGraphic> loose = VxGraphic::fromBitmapData(picture(2, 2), false, std::nullopt, false);
    cache.remove(loose);
    EXPECT_TRUE(loose->bitmap->get_disposed());
}

// A graphic whose last user lets go during a hold stays cached until the outermost hold
// closes; one taken up again, or replaced under its key, is left alone.
TEST_F(BitmapFrontEndTest, AHoldKeepsReleasedGraphicsUntilItsOutermostEnd) {
    Ref<VxGraphic> released = cache.create(4, 4, 0);
    Ref<VxGraphic> retaken = cache.create(5, 5, 0);
    Ref<VxGraphic> replaced = cache.create(6, 6, 0);
    // The counts start at 1 because it is the later drop to 0 that would remove a graphic at once
    // if no hold were open.
    for (const Ref<VxGraphic>& g : {released, retaken, replaced}) g->set_useCount(1);
    cache.beginHold();
    cache.beginHold();
    for (const Ref<VxGraphic>& g : {released, retaken, replaced}) g->set_useCount(0);
    EXPECT_TRUE(cache.checkCache(*released->key));
    EXPECT_FALSE(released->bitmap->get_disposed());
    retaken->set_useCount(1);
    // Frees the key without destroying the graphic, which keeps its own copy of it, so a newer
    // graphic can take the same place. When the hold closes, the cache has to compare graphics and
    // not just keys, or it would destroy the newer one.
    cache.removeKey(replaced->key);
    Ref<VxGraphic> newer = VxGraphic::fromBitmapData(picture(6, 6), false, replaced->key);
    cache.endHold();
    EXPECT_TRUE(cache.checkCache(*released->key)) << "an inner hold drops nothing";
    cache.endHold();
    EXPECT_FALSE(cache.checkCache(*released->key));
    EXPECT_TRUE(released->bitmap->get_disposed());
    EXPECT_EQ(cache.get(*retaken->key), retaken);
    EXPECT_EQ(cache.get(*replaced->key), newer);
    EXPECT_FALSE(newer->bitmap->get_disposed());
    cache.endHold();  // an unmatched end is ignored

    // Without a hold the last user letting go removes the graphic at once.
    retaken->set_useCount(0);
    EXPECT_FALSE(cache.checkCache(*retaken->key));
    EXPECT_TRUE(retaken->bitmap->get_disposed());
}

// The white pixel is rebuilt after a reset (or any removal of its graphic) instead of handing
// out the frame of a destroyed graphic.
TEST_F(BitmapFrontEndTest, WhitePixelSurvivesResets) {
    Ref<VxFrame> white = cache.get_whitePixel();
    ASSERT_TRUE(white);
    // The frame refers to its graphic weakly. Keeping a strong reference here lets the test still
    // inspect the graphic after reset() has destroyed it.
    Ref<VxGraphic> graphic = white->parent.lock();
    EXPECT_EQ(graphic->key, std::optional<String>("whitePixels"));
    EXPECT_TRUE(graphic->persist);
    // The graphic is 10 pixels wide, so x 9 is its last column.
    EXPECT_EQ(graphic->bitmap->getPixel32(9, 9), 0xFFFFFFFFu);
    EXPECT_EQ(cache.get_whitePixel(), white);
    // The graphic survives this call because it is marked persistent; reset() below ignores that
    // mark.
    cache.clearCache();
    EXPECT_EQ(cache.get_whitePixel(), white);

    cache.reset();
    EXPECT_TRUE(graphic->bitmap->get_disposed());
    Ref<VxFrame> again = cache.get_whitePixel();
    EXPECT_NE(again, white);
    ASSERT_TRUE(again->frame);
    EXPECT_DOUBLE_EQ(again->frame->width, 10);
    EXPECT_FALSE(again->parent.lock()->bitmap->get_disposed());

    cache.removeByKey(again->parent.lock()->key);
    Ref<VxFrame> third = cache.get_whitePixel();
    EXPECT_NE(third, again);
    EXPECT_TRUE(third->frame);
}

TEST_F(BitmapFrontEndTest, KeysOfRecutGraphics) {
    // Parts are written in the order region, frame size, spaces, border, which is not the order of
    // the arguments. A null part is left out, but a spacing of zero is still written. Whole
    // numbers appear without decimals, while 1.5 keeps its fraction.
    EXPECT_EQ(cache.getKeyWithSpacesAndBorders("k", VxPoint::get(16, 16), VxPoint::get(0, 0)),
              "k_FrameSize:16_16_Spaces:0_0");
    EXPECT_EQ(cache.getKeyWithSpacesAndBorders("k", nullptr, nullptr, nullptr, VxRect::get(0, 0, 32, 8)),
              "k_Region:0_0_32_8");
    EXPECT_EQ(cache.getKeyWithSpacesAndBorders("k", VxPoint::get(1.5, 2), VxPoint::get(1, 1),
                                               VxPoint::get(2, 2), VxRect::get(1, 2, 3, 4)),
              "k_Region:1_2_3_4_FrameSize:1.5_2_Spaces:1_1_Border:2_2");
}
