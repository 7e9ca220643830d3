/*
 * Packs generated pictures into VxAtlas and checks both the layout and the pixels that come back.
 * A picture goes from addNode, or from a batch, into a leaf of the node tree, is drawn onto the
 * shared bitmap and is read again through the atlas frames, which belong to a graphic cached under
 * the atlas's name. The pixels of a picture differ in colour, so a wrong offset or turn shows in
 * pixelDifference. Other tests cover growth, limits, refusals, queue order, text export, and how
 * clearing, destroying and the state signal affect atlas, nodes and cache.
 */
#include "vexel/graphics/atlas/VxAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vexel/VxG.h"
#include "vexel/graphics/GraphicsTestUtil.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/FrameAngle.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/frames/VxTileFrames.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

using namespace vexel;
using namespace vexel::test;
using platform::BitmapData;

namespace {

// Shares the global setup of GraphicsTest and adds short ways to build atlases and sizes.
class VxAtlasTest : public GraphicsTest {
protected:
    static Ref<VxAtlas> atlas(Bool powerOfTwo = false, Bool rotate = false, Ref<VxPoint> minSize = nullptr,
                              Ref<VxPoint> maxSize = nullptr) {
        // The border of 1 adds one pixel to the width and height a picture takes, so 10 by 20
        // needs a node of 11 by 21. The name "atlas" is also the cache key, and the atlases of
        // this fixture share it.
        return makeRef<VxAtlas>("atlas", powerOfTwo, 1, rotate, minSize, maxSize);
    }
    static Ref<VxPoint> size(Float w, Float h) { return makeRef<VxPoint>(w, h); }
};

// A node's rectangle as (x, y, width, height), or "none".
std::string box(const Ref<VxNode>& n) {
    // Tests compare this text directly, so a node that was not created fails as "none" instead of
    // being dereferenced.
    if (!n) return "none";
    return std::to_string(n->get_x()) + "," + std::to_string(n->get_y()) + "," +
           std::to_string(n->get_width()) + "," + std::to_string(n->get_height());
}

// Frames leave out the border that nodes include: the picture with node "0,0,11,21" has the frame
// "0,0,10,20". The coordinates are floats and are turned into integers to give the same text form.
std::string box(const Ref<VxFrame>& f) {
    if (!f || !f->frame) return "none";
    const VxRect& r = *f->frame;
    return std::to_string(num::toInt(r.x)) + "," + std::to_string(num::toInt(r.y)) + "," +
           std::to_string(num::toInt(r.width)) + "," + std::to_string(num::toInt(r.height));
}

// The packed picture of a key, painted upright from its atlas frame.
Ref<BitmapData> unpacked(VxAtlas& a, const String& key) {
    // Asks the atlas for its frames at the time of the call, so growth since the packing is taken
    // into account. The result is null when the atlas has no pixels or the key is unknown, and
    // callers dereference it, so they must pass a packed key.
    Ref<VxAtlasFrames> frames = a.getAtlasFrames();
    if (!frames) return nullptr;
    Ref<VxFrame> frame = frames->getByName(key);
    return frame ? frame->paint() : nullptr;
}

// [SECTION] Layout of the tree

TEST_F(VxAtlasTest, ANewAtlasHasAnEmptyRootAndNoPixelsGraphicOrFrames) {
    Ref<VxAtlas> a = atlas();
    // With no minimum size given, the root starts at 128 by 128. Several expectations below are
    // worked out from that default.
    EXPECT_EQ(a->get_width(), 128);
    EXPECT_EQ(a->get_height(), 128);
    EXPECT_TRUE(a->root->get_isEmpty());
    EXPECT_EQ(a->get_bitmapData(), nullptr);
    // Without pixels the cache gives no graphic: both report none instead of using it.
    EXPECT_EQ(a->get_graphic(), nullptr);
    EXPECT_EQ(a->getAtlasFrames(), nullptr);
    EXPECT_FALSE(VxG::bitmap->checkCache("atlas"));
}

TEST_F(VxAtlasTest, TheFirstBitmapCutsTheRootAndIsCopiedWithATransparentBorder) {
    Ref<VxAtlas> a = atlas();
    Ref<BitmapData> pic = picture(10, 20);
    Ref<VxNode> node = a->addNode(pic, String("k"));
    ASSERT_TRUE(node);

    // Insert size 11 by 21; more width than height is left, so the root is cut side by side.
    EXPECT_EQ(box(a->root->left), "0,0,11,128");
    // The cut follows the larger remainder: 128 - 11 = 117 in width against 128 - 21 = 107 in
    // height. The right part keeps the whole height.
    EXPECT_EQ(box(a->root->right), "11,0,117,128");
    // The left strip is then cut across: 11 by 21 for the picture and the remaining 107 rows below
    // it.
    EXPECT_EQ(box(a->root->left->left), "0,0,11,21");
    EXPECT_EQ(box(a->root->left->right), "0,21,11,107");
    EXPECT_EQ(a->root->left->left, node);
    EXPECT_TRUE(node->filled);
    EXPECT_EQ(node->key, "k");
    EXPECT_TRUE(a->root->right->get_isEmpty());

    const Ref<BitmapData>& bitmap = a->get_bitmapData();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->get_width(), 128);
    EXPECT_EQ(bitmap->get_height(), 128);
    EXPECT_EQ(pixelDifference(*crop(*bitmap, 0, 0, 10, 20), *pic), "");
    // Column 10 and row 20 are the border, just outside the picture's columns 0 to 9 and rows 0 to
    // 19.
    EXPECT_EQ(bitmap->getPixel32(10, 5), 0u);
    EXPECT_EQ(bitmap->getPixel32(5, 20), 0u);

    Ref<VxAtlasFrames> frames = a->getAtlasFrames();
    ASSERT_TRUE(frames);
    Ref<VxFrame> frame = frames->getByName("k");
    EXPECT_EQ(box(frame), "0,0,10,20");
    EXPECT_EQ(frame->sourceSize->x, 10);
    EXPECT_EQ(frame->sourceSize->y, 20);
    EXPECT_EQ(frame->offset->x, 0);
    EXPECT_EQ(frame->offset->y, 0);

    // The same key again packs nothing.
    const uint64_t version = bitmap->get_version();
    // The key alone decides. The 50 by 50 picture differs from the stored one, yet the first node
    // comes back and the unchanged version shows that nothing was drawn.
    EXPECT_EQ(a->addNode(picture(50, 50), String("k")), node);
    EXPECT_EQ(a->get_bitmapData()->get_version(), version);
    EXPECT_EQ(a->keys().size(), 1u);
}

TEST_F(VxAtlasTest, ARotatingAtlasTurnsABitmapIntoTheLeafItOnlyFitsTurned) {
    // The first bitmap fills 40 by 40 of a 52 by 40 atlas, so the one empty leaf is 12 by 40.
    Ref<VxAtlas> a = atlas(false, true, size(52, 40), size(52, 40));
    // 39 plus the border makes 40, the full height of the atlas, so what remains is the strip of
    // 52 - 40 = 12 columns. The maximum equals the minimum, so growing is no way out for the next
    // picture.
    ASSERT_TRUE(a->addNode(picture(39, 39, 1), String("big")));
    EXPECT_EQ(box(a->root->right), "40,0,12,40");

    Ref<BitmapData> pic = picture(30, 10, 2);
    Ref<VxNode> node = a->addNode(pic, String("wide"));
    ASSERT_TRUE(node);
    // Upright the picture needs 31 by 11, too wide for 12 columns. Turned it needs 11 by 31, which
    // fits the 12 by 40 leaf.
    EXPECT_TRUE(node->rotated);
    EXPECT_EQ(box(node), "40,0,11,31");
    EXPECT_EQ(a->get_width(), 52);

    // Stored turned clockwise: the picture's top-left pixel is at the node's top-right.
    EXPECT_EQ(pixelDifference(*crop(*a->get_bitmapData(), 40, 0, 10, 30), *turnedClockwise(*pic)), "");

    // The frame is given as stored, 10 by 30, while sourceSize keeps the upright 30 by 10. The
    // counter-clockwise angle undoes the clockwise turn made when packing.
    Ref<VxFrame> frame = a->getAtlasFrames()->getByName("wide");
    EXPECT_EQ(box(frame), "40,0,10,30");
    EXPECT_EQ(frame->angle, FrameAngle::ANGLE_COUNTERCLOCKWISE);
    EXPECT_EQ(frame->sourceSize->x, 30);
    EXPECT_EQ(frame->sourceSize->y, 10);
    // Drawn through its frame it is upright again.
    EXPECT_EQ(pixelDifference(*frame->paint(), *pic), "");
}

TEST_F(VxAtlasTest, AFullAtlasGrowsTowardsTheSmallerResult) {
    // After a first bitmap that fills the 128 by 128 root exactly.
    struct Case {
        const char* what;
        Bool powerOfTwo;
        Int w, h;
        const char* node;
        Int width, height, bitmapWidth;
    };
    // For the wide picture, going below gives 128 by 139 = 17792 pixels and going right 189 by 128
    // = 24192, so below wins. For the tall one, right gives 139 by 128 and below 128 by 256, so
    // right wins.
    const Case cases[] = {
        {"a wide bitmap goes below", false, 60, 10, "0,128,61,11", 128, 139, 128},
        {"a tall bitmap goes to the right", false, 10, 127, "128,0,11,128", 139, 128, 139},
        // Both sides round to 256 by 128 or 128 by 256: a tie grows to the right.
        {"power-of-two sizes, tie", true, 60, 10, "128,0,61,11", 256, 128, 189},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<VxAtlas> a = atlas(c.powerOfTwo);
        Ref<BitmapData> first = picture(127, 127, 1);
        ASSERT_TRUE(a->addNode(first, String("first")));
        // 127 plus the border is 128 both ways, so the first picture takes the root without a cut
        // to the right, and the next one has to make the atlas grow.
        EXPECT_EQ(a->root->right, nullptr);

        Ref<BitmapData> pic = picture(c.w, c.h, 2);
        Ref<VxNode> node = a->addNode(pic, String("next"));
        EXPECT_EQ(box(node), c.node);
        EXPECT_EQ(a->get_width(), c.width);
        EXPECT_EQ(a->get_height(), c.height);
        // The bitmap grew before the drawing and kept what was packed before; a rounding up
        // that follows the drawing reaches it with the next one.
        EXPECT_EQ(a->get_bitmapData()->get_width(), c.bitmapWidth);
        EXPECT_EQ(a->get_bitmapData()->get_height(), c.height);
        EXPECT_EQ(pixelDifference(*unpacked(*a, "first"), *first), "");
        EXPECT_EQ(pixelDifference(*unpacked(*a, "next"), *pic), "");
        // Destroying drops the cache entry "atlas", so the next case, which uses the same name,
        // starts without this one's graphic.
        a->destroy();
    }
}

// Runs the same kind of load through the four combinations of rotation and power-of-two sizes, and
// tests properties that hold for any valid layout instead of fixed positions.
TEST_F(VxAtlasTest, ManyBitmapsArePackedWithoutOverlapAndReadBackExactly) {
    for (Bool rotate : {false, true}) {
        for (Bool powerOfTwo : {false, true}) {
            SCOPED_TRACE(std::string(rotate ? "rotating" : "upright") + (powerOfTwo ? ", power of two" : ""));
            Ref<VxAtlas> a = atlas(powerOfTwo, rotate, nullptr, size(4096, 4096));
            a->getAtlasFrames();  // null: no pixels yet
            // A fixed seed gives the same sequence of numbers in each of the four combinations, so
            // a failure can be repeated.
            VxRandom random(77);
            std::vector<Ref<BitmapData>> pics;
            std::vector<std::optional<String>> keys;
            for (int i = 0; i < 150; ++i) {
                // The index is the seed and stays below 256, so the red channel tells all 150
                // pictures apart and a mix-up of keys shows in the pixels.
                pics.push_back(picture(random.int_(1, 60), random.int_(1, 60), static_cast<uint32_t>(i)));
                keys.push_back("p" + std::to_string(i));
            }
            // Half one by one, half as a batch.
            for (int i = 0; i < 75; ++i) ASSERT_TRUE(a->addNode(pics[i], keys[i])) << i;
            // Has the frames made while half of the pictures are packed, so the batch has to
            // extend an existing collection.
            a->getAtlasFrames();
            std::vector<Ref<BitmapData>> restPics(pics.begin() + 75, pics.end());
            std::vector<std::optional<String>> restKeys(keys.begin() + 75, keys.end());
            // Success returns the atlas itself as a raw pointer. A refused batch returns null.
            ASSERT_EQ(a->addNodes(restPics, restKeys), a.get());

            std::vector<Ref<VxNode>> nodes;
            for (const auto& key : keys) {
                Ref<VxNode> n = a->getNode(*key);
                ASSERT_TRUE(n) << *key;
                nodes.push_back(n);
                EXPECT_GE(n->get_x(), 0);
                EXPECT_GE(n->get_y(), 0);
                // Node sizes include the border, so this also keeps the border inside the atlas.
                EXPECT_LE(n->get_x() + n->get_width(), a->get_width());
                EXPECT_LE(n->get_y() + n->get_height(), a->get_height());
                if (!rotate) {
                    EXPECT_FALSE(n->rotated);
                }
            }
            // Compares each pair of nodes once. Two nodes are apart when one ends at or before the
            // other's start on either axis, so sharing an edge is allowed.
            for (size_t i = 0; i < nodes.size(); ++i)
                for (size_t j = i + 1; j < nodes.size(); ++j) {
                    const VxNode &p = *nodes[i], &q = *nodes[j];
                    const bool apart =
                        p.get_x() + p.get_width() <= q.get_x() || q.get_x() + q.get_width() <= p.get_x() ||
                        p.get_y() + p.get_height() <= q.get_y() || q.get_y() + q.get_height() <= p.get_y();
                    ASSERT_TRUE(apart)
                        << *keys[i] << " " << box(nodes[i]) << " and " << *keys[j] << " " << box(nodes[j]);
                }
            if (powerOfTwo) {
                // A power of two has a single bit set, so clearing its lowest bit leaves zero: 256
                // & 255 is 0, while 189 & 188 is 188.
                EXPECT_EQ(a->get_width() & (a->get_width() - 1), 0);
                EXPECT_EQ(a->get_height() & (a->get_height() - 1), 0);
            }
            Ref<VxAtlasFrames> frames = a->getAtlasFrames();
            EXPECT_EQ(frames->get_numFrames(), 150);
            // Reading back goes through paint, so turned pictures are compared upright with their
            // sources, like the others.
            for (size_t i = 0; i < pics.size(); ++i)
                ASSERT_EQ(pixelDifference(*unpacked(*a, *keys[i]), *pics[i]), "") << *keys[i];
            a->destroy();
        }
    }
}

TEST_F(VxAtlasTest, WithoutAMaximumNoEmptyLeafIsReused) {
    // A 0 by 0 maximum (no limit on the size) also bounds the search of empty leaves to areas
    // below 1, so every insertion after the first grows the atlas.
    struct Case {
        const char* what;
        Ref<VxPoint> minSize, maxSize;
        Bool grows;
    };
    const Case cases[] = {
        {"no maximum", size(0, 0), size(0, 0), true},
        {"a maximum", size(0, 0), size(512, 512), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<VxAtlas> a = atlas(false, false, c.minSize, c.maxSize);
        ASSERT_TRUE(a->addNode(picture(20, 20), String("a")));
        ASSERT_TRUE(a->addNode(picture(10, 10), String("b")));
        // The first picture needs 21 by 21 and the second 11 by 11. Growing right gives 32 by 21
        // and growing below 21 by 32, the same area, and the tie goes to the right.
        EXPECT_EQ(a->get_width(), 32);
        EXPECT_EQ(a->get_height(), 21);
        // An 11 by 10 leaf is left below b.
        ASSERT_TRUE(a->addNode(picture(5, 5), String("c")));
        // The third picture needs 6 by 6 and would fit the 11 by 10 leaf. With a maximum that leaf
        // is used and the area stays at 672; without one the atlas grows.
        EXPECT_EQ(a->get_width() * a->get_height() > 32 * 21, c.grows);
        a->destroy();
    }
}

// [SECTION] Limits and failures

TEST_F(VxAtlasTest, BitmapsThatCannotFitChangeNothing) {
    Ref<VxAtlas> a = atlas(false, false, size(64, 64), size(128, 128));
    // 200 plus the border is wider than the maximum of 128. Tried first on an empty atlas, where a
    // failure must not create the bitmap either.
    EXPECT_EQ(a->addNode(picture(200, 10), String("first too wide")), nullptr);
    EXPECT_EQ(a->get_bitmapData(), nullptr);
    EXPECT_EQ(a->get_width(), 64);
    EXPECT_TRUE(a->root->get_isEmpty());

    ASSERT_TRUE(a->addNode(picture(60, 60), String("a")));
    Ref<VxAtlasFrames> frames = a->getAtlasFrames();
    // Held as a Ref of its own, not as a reference to the atlas's member, so the later comparison
    // would notice a replaced bitmap.
    const Ref<BitmapData> bitmap = a->get_bitmapData();
    const uint64_t version = bitmap->get_version();
    EXPECT_EQ(a->addNode(picture(200, 10), String("too wide")), nullptr);
    EXPECT_EQ(a->get_bitmapData(), bitmap);
    EXPECT_EQ(bitmap->get_version(), version);
    EXPECT_EQ(frames->get_numFrames(), 1);
    EXPECT_FALSE(a->hasNodeWithName("too wide"));
    // The atlas keeps working.
    EXPECT_TRUE(a->addNode(picture(60, 60), String("b")));
    // The collection obtained before the refused picture gains the new frame without being asked
    // for again.
    EXPECT_EQ(frames->get_numFrames(), 2);
}

TEST_F(VxAtlasTest, SourcesWithoutKeyOrBitmapAreRefused) {
    Ref<VxAtlas> a = atlas();
    EXPECT_EQ(a->addNode(picture(4, 4)), nullptr);          // a bare bitmap, no key
    EXPECT_EQ(a->addNode(String("missing.png")), nullptr);  // no such asset
    EXPECT_EQ(a->addNode(nullptr, String("k")), nullptr);   // nothing
    EXPECT_EQ(a->addNodeWithSpacesAndBorders(picture(4, 4), std::nullopt, size(2, 2)), nullptr);
    // Two bitmaps with one key: the counts must match, and the whole batch is refused rather than
    // packed in part.
    EXPECT_EQ(a->addNodes({picture(4, 4), picture(5, 5)}, {String("one key")}), nullptr);
    EXPECT_TRUE(a->keys().empty());
    EXPECT_EQ(a->get_bitmapData(), nullptr);

    // An asset id is its own key.
    addImage("images/p.png", picture(6, 6));
    Ref<VxNode> node = a->addNode(String("images/p.png"));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->key, "images/p.png");
}

// [SECTION] Batches

TEST_F(VxAtlasTest, BatchesArePackedWidestOrLargestFirst) {
    struct Case {
        const char* what;
        Bool rotate;
        std::vector<String> order;
    };
    // 10x50 (area 500), 30x5 (150), 30x20 (600), 20x20 (400), queued in that order.
    const Case cases[] = {
        {"widest, then tallest", false, {"30x20", "30x5", "20x20", "10x50"}},
        {"largest with rotation", true, {"30x20", "10x50", "20x20", "30x5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<VxAtlas> a = atlas(false, c.rotate);
        // The queue calls return the atlas and can be chained. Pictures wait there with no node or
        // key until generateFromQueue.
        a->createQueue()
            ->addToQueue(picture(10, 50), String("10x50"))
            ->addToQueue(picture(30, 5), String("30x5"))
            ->addToQueue(picture(30, 20), String("30x20"))
            ->addToQueue(picture(20, 20), String("20x20"));
        EXPECT_TRUE(a->keys().empty());
        EXPECT_EQ(a->generateFromQueue(), a.get());
        // The keys come back in the order in which they were packed, which makes the sorting
        // visible.
        EXPECT_EQ(a->keys(), c.order);
        // The queue is gone: generating again packs nothing new.
        a->generateFromQueue();
        EXPECT_EQ(a->keys().size(), 4u);
        a->destroy();
    }
}

// [SECTION] Settings

TEST_F(VxAtlasTest, SizeSettersIgnoreWhatContradictsTheOtherLimitOrTheRoot) {
    Ref<VxAtlas> a = atlas(false, false, size(100, 100), size(500, 500));
    EXPECT_EQ(a->set_maxWidth(50), 500);   // below the minimum
    EXPECT_EQ(a->set_minWidth(600), 100);  // above the maximum
    EXPECT_EQ(a->set_minWidth(200), 200);  // grows the root
    EXPECT_EQ(a->get_width(), 200);
    EXPECT_EQ(a->set_maxWidth(150), 500);  // below the minimum again
    // The minimum may go below the current root. This also prepares the next line: 150 is now
    // above the minimum, so the root's 200 is the one thing in its way.
    EXPECT_EQ(a->set_minWidth(120), 120);  // the root does not shrink
    EXPECT_EQ(a->get_width(), 200);
    EXPECT_EQ(a->set_maxWidth(150), 500);  // narrower than the root
    EXPECT_EQ(a->set_maxWidth(300), 300);
    // Setting the height grows the root directly and leaves the minimum height at 100, as checked
    // at the end of this block.
    EXPECT_EQ(a->set_height(250), 250);
    EXPECT_EQ(a->get_height(), 250);
    EXPECT_EQ(a->set_height(600), 600);  // past the maximum: returned, nothing grows
    // The returned 600 is not the height in force, so code that needs the real size has to read
    // get_height.
    EXPECT_EQ(a->get_height(), 250);
    EXPECT_EQ(a->get_minHeight(), 100);

    // A maximum not above the minimum falls back to the minimum.
    Ref<VxAtlas> b = atlas(false, false, size(64, 64), size(32, 64));
    // The requested maximum width of 32 is raised to the minimum of 64. The height, equal to its
    // minimum, stays at 64.
    EXPECT_EQ(b->get_maxWidth(), 64);
    EXPECT_EQ(b->get_maxHeight(), 64);
}

TEST_F(VxAtlasTest, PowerOfTwoRoundsTheRootUpWithinTheMaximum) {
    EXPECT_EQ(atlas(true, false, size(100, 100))->get_width(), 128);

    // Switching on over a packed root keeps the old tree as the first part of the new one.
    Ref<VxAtlas> a = atlas(false, false, size(100, 70), size(1024, 1024));
    Ref<BitmapData> pic = picture(20, 20);
    ASSERT_TRUE(a->addNode(pic, String("a")));
    // Kept to show that the tree is wrapped, not rebuilt.
    Ref<VxNode> oldRoot = a->root;
    EXPECT_TRUE(a->set_powerOfTwo(true));
    EXPECT_TRUE(a->get_powerOfTwo());
    // The sides are rounded separately: 100 goes to 128, and 70 goes to 128 as well.
    EXPECT_EQ(a->get_width(), 128);
    EXPECT_EQ(a->get_height(), 128);
    // Two levels down, because the old root is extended in both directions. It keeps its place at
    // the top left, so positions already packed stay valid.
    EXPECT_EQ(a->root->left->left, oldRoot);
    ASSERT_TRUE(a->addNode(picture(90, 40), String("b")));
    EXPECT_EQ(pixelDifference(*unpacked(*a, "a"), *pic), "");
    // The drawing of b has brought the bitmap to the rounded width, and the picture packed before
    // still reads back unchanged.
    EXPECT_EQ(a->get_bitmapData()->get_width(), 128);

    // Refused when the rounded size passes the maximum.
    Ref<VxAtlas> b = atlas(false, false, size(100, 100), size(120, 120));
    // 100 would become 128, above the maximum of 120. The setter returns the setting in force,
    // which is still false.
    EXPECT_FALSE(b->set_powerOfTwo(true));
    EXPECT_FALSE(b->get_powerOfTwo());
    EXPECT_EQ(b->get_width(), 100);
}

// [SECTION] Frames

TEST_F(VxAtlasTest, TheAtlasFramesAreOneCollectionThatFollowsThePacking) {
    Ref<VxAtlas> a = atlas();
    ASSERT_TRUE(a->addNode(picture(10, 10, 1), String("a")));
    Ref<VxAtlasFrames> frames = a->getAtlasFrames();
    ASSERT_TRUE(frames);
    EXPECT_EQ(a->getAtlasFrames(), frames);
    // The graphic is held from before the growth, so the checks below show that this same object
    // is updated.
    Ref<VxGraphic> graphic = a->get_graphic();
    EXPECT_EQ(VxG::bitmap->get("atlas"), graphic);
    EXPECT_EQ(graphic->bitmap, a->get_bitmapData());

    // A bitmap that grows the atlas: the graphic takes the new pixels, the frame comes at once.
    Ref<BitmapData> big = picture(120, 120, 2);
    // With its border the picture needs 121 columns, and beside the first one only 128 - 11 = 117
    // are left.
    ASSERT_TRUE(a->addNode(big, String("big")));
    EXPECT_EQ(graphic->bitmap, a->get_bitmapData());
    EXPECT_EQ(graphic->width, a->get_width());
    EXPECT_EQ(frames->get_numFrames(), 2);
    EXPECT_EQ(pixelDifference(*frames->getByName("big")->paint(), *big), "");

    // A node as single-image frames.
    Ref<VxImageFrame> image = a->getNode("big")->getImageFrame();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->parent.get(), graphic.get());
    EXPECT_EQ(box(image->frames[0]), box(frames->getByName("big")));
}

// A border of 1 around each 4 by 4 tile makes cells of 6 by 6 on the packed sheet, while the tiles
// handed back still show the original 4 by 4 pixels.
TEST_F(VxAtlasTest, SpacedAndBorderedSheetsComeBackAsTiles) {
    Ref<VxAtlas> a = atlas();
    // Two 4 by 4 tiles side by side.
    Ref<BitmapData> sheet = picture(8, 4);
    Ref<VxPoint> tileSize = size(4, 4), border = size(1, 1);
    Ref<VxTileFrames> tiles =
        a->addNodeWithSpacesAndBorders(sheet, String("sheet"), tileSize, nullptr, border);
    ASSERT_TRUE(tiles);
    // The caller's size became the cell size on the sheet.
    EXPECT_EQ(tileSize->x, 6);
    EXPECT_EQ(tileSize->y, 6);
    ASSERT_EQ(tiles->get_numFrames(), 2);
    for (Int i = 0; i < 2; ++i)
        EXPECT_EQ(pixelDifference(*tiles->frames[i]->paint(), *crop(*sheet, 4 * i, 0, 4, 4)), "") << i;

    // Asking again with the same settings finds the packed sheet and the same tiles.
    Ref<VxPoint> again = size(4, 4);
    EXPECT_EQ(a->addNodeWithSpacesAndBorders(sheet, String("sheet"), again, nullptr, border), tiles);
    // The size is rewritten even when the sheet is found, so a point that was passed in once must
    // not be reused as a tile size. That is why a new one is made above.
    EXPECT_EQ(again->x, 6);
    EXPECT_EQ(a->keys().size(), 1u);
}

TEST_F(VxAtlasTest, LibGdxTextListsEveryRegion) {
    Ref<VxAtlas> a = atlas();
    ASSERT_TRUE(a->addNode(picture(10, 20), String("a")));
    ASSERT_TRUE(a->addNode(picture(5, 6), String("b")));
    // The position of b is read from its node, so the expected text does not depend on where the
    // packing puts it.
    const VxNode& b = *a->getNode("b");
    const std::string bxy = std::to_string(b.get_x()) + ", " + std::to_string(b.get_y());
    EXPECT_EQ(a->getLibGdxData(),
              "\natlas\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
              "a\n  rotate: false\n  xy: 0, 0\nsize: 11, 21\norig: 11, 21\n  offset: 0, 0\n  index: -1\n"
              "b\n  rotate: false\n  xy: " +
                  bxy + "\nsize: 6, 7\norig: 6, 7\n  offset: 0, 0\n  index: -1\n");

    // An atlas that may rotate writes every size height first.
    Ref<VxAtlas> r = atlas(false, true);
    ASSERT_TRUE(r->addNode(picture(10, 20), String("a")));
    // The sizes are swapped to 21, 11 although this picture is not turned and still says rotate:
    // false. The setting of the atlas decides, not the node.
    EXPECT_NE(r->getLibGdxData().find("a\n  rotate: false\n  xy: 0, 0\nsize: 21, 11\norig: 21, 11\n"),
              std::string::npos);
}

// [SECTION] Lifecycle

TEST_F(VxAtlasTest, ClearEmptiesTheAtlasButKeepsItsSettings) {
    Ref<VxAtlas> a = atlas(true, true, size(64, 64), size(512, 512));
    // 101 by 11 with the border exceeds 64 in either direction, so the atlas has to grow and the
    // return to 64 after clear means something.
    Ref<VxNode> node = a->addNode(picture(100, 10), String("a"));
    ASSERT_TRUE(node);
    // Held across clear, so that its bitmap can be seen to be disposed once the cache has let the
    // graphic go.
    Ref<VxGraphic> graphic = a->get_graphic();
    a->clear();
    EXPECT_FALSE(a->hasNodeWithName("a"));
    EXPECT_EQ(a->get_bitmapData(), nullptr);
    EXPECT_EQ(a->get_width(), 64);
    EXPECT_FALSE(VxG::bitmap->checkCache("atlas"));
    EXPECT_TRUE(graphic->bitmap->get_disposed());
    // Nodes handed out earlier lose their rectangle, so a caller must not go on using them after
    // clear.
    EXPECT_EQ(node->rect, nullptr);
    EXPECT_TRUE(a->get_powerOfTwo());
    EXPECT_EQ(a->get_maxWidth(), 512);

    Ref<BitmapData> pic = picture(7, 7);
    // The cleared atlas packs again from an empty root, under the same name in the cache.
    ASSERT_TRUE(a->addNode(pic, String("b")));
    EXPECT_EQ(pixelDifference(*unpacked(*a, "b"), *pic), "");
}

TEST_F(VxAtlasTest, ADestroyedAtlasAndItsNodesAreInert) {
    Ref<VxAtlas> a = atlas();
    Ref<VxNode> node = a->addNode(picture(8, 8), String("a"));
    // Also has the frames and the cached graphic made, so that destroy has something to take down.
    ASSERT_TRUE(node && a->getAtlasFrames());
    a->destroy();
    EXPECT_EQ(a->root, nullptr);
    EXPECT_EQ(a->get_width(), 0);
    EXPECT_FALSE(VxG::bitmap->checkCache("atlas"));
    EXPECT_EQ(a->addNode(picture(8, 8), String("b")), nullptr);
    EXPECT_EQ(a->getAtlasFrames(), nullptr);
    EXPECT_EQ(node->getImageFrame(), nullptr);
    EXPECT_EQ(node->get_width(), 0);
    // Neither call has a result to check. They show that clearing and destroying a destroyed atlas
    // does nothing harmful.
    a->clear();
    a->destroy();

    // A node outliving its atlas.
    Ref<VxNode> kept;
    {
        Ref<VxAtlas> b = atlas();
        kept = b->addNode(picture(8, 8), String("a"));
    }
    // The only Ref to the atlas went with the block above. Holding a node does not keep its atlas
    // alive, and asking for tiles then gives null.
    EXPECT_EQ(kept->getTileFrames(size(4, 4)), nullptr);
}

// An atlas survives the signal when it is persistent and its graphic, if it has one, is in use. A
// use does not save an atlas that is not persistent, as the first case shows.
TEST_F(VxAtlasTest, AStateCreationDestroysAtlasesThatAreNotKept) {
    struct Case {
        const char* what;
        Bool persist;
        Bool graphic;
        Int uses;
        Bool survives;
    };
    const Case cases[] = {
        {"not persistent", false, true, 1, false},
        {"persistent, graphic in use", true, true, 1, true},
        {"persistent, graphic unused", true, true, 0, false},
        {"persistent, no graphic", true, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<VxAtlas> a = atlas();
        a->set_persist(c.persist);
        ASSERT_TRUE(a->addNode(picture(8, 8), String("a")));
        if (c.graphic) {
            Ref<VxGraphic> g = a->get_graphic();
            // The atlas passes its persist setting on to the graphic it makes. With it, a count
            // set to zero below does not release the graphic before the signal arrives.
            EXPECT_EQ(g->persist, c.persist);
            g->set_useCount(c.uses);
        }
        // Sends the signal directly, with no state, so the atlas's own listener does the work.
        VxG::signals->preStateCreate.dispatch(nullptr);
        EXPECT_EQ(a->root != nullptr, c.survives);
        EXPECT_EQ(a->hasNodeWithName("a"), c.survives);
        if (c.graphic) {
            EXPECT_EQ(VxG::bitmap->checkCache("atlas"), c.survives);
        }
        a->destroy();
        // In the cases that did not survive this was the second destroy. Either way the atlas must
        // no longer be registered.
        EXPECT_FALSE(VxG::signals->preStateCreate.has(a.get(), &VxAtlas::onClear));
    }

    // An atlas let go without destroy stops listening too.
    VxAtlas* dropped = atlas().get();
    // The temporary Ref ended with the statement above, so this pointer serves only as an address
    // to look up and must not be dereferenced.
    EXPECT_FALSE(VxG::signals->preStateCreate.has(dropped, &VxAtlas::onClear));
    // Sends the signal once more, now that the dropped atlas no longer listens.
    VxG::signals->preStateCreate.dispatch(nullptr);
}

// Needs no fixture, as the function is static and takes just a number. Values up to 1, negatives
// included, give 1; exact powers stay as they are; others go up, such as 65 to 128 and 5.9 to 8.
TEST(VxAtlasPowerOfTwo, NextPowerOfTwo) {
    const std::pair<Float, Int> cases[] = {{-3, 1}, {0, 1},   {0.9, 1}, {1, 1},    {2, 2},
                                           {3, 4},  {5.9, 8}, {64, 64}, {65, 128}, {1000, 1024}};
    for (auto [n, expected] : cases) EXPECT_EQ(VxAtlas::getNextPowerOfTwo(n), expected) << n;
}

}  // namespace
