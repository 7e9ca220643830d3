/*
 * Checks how a collection stores, finds and releases the frames of one graphic. Frames enter
 * either ready-made through pushFrame or built from a region by the add methods, and a name
 * already present leads back to the frame stored first. Regions are clamped to the graphic on the
 * way in. A collection with a kind is also listed by its graphic until it is destroyed, and
 * destroying it takes its frames along.
 */
#include "vexel/graphics/frames/VxFramesCollection.h"

#include <gtest/gtest.h>

#include "vexel/graphics/GraphicsTestUtil.h"
#include "vexel/graphics/VxGraphic.h"

using namespace vexel;
using namespace vexel::test;

namespace {

// The name is optional because unnamed frames follow other rules: they are not merged with one
// another.
Ref<VxFrame> named(const Ref<VxGraphic>& g, std::optional<String> name) {
    auto f = makeRef<VxFrame>(g);
    f->name = std::move(name);
    f->set_frame(VxRect::get(0, 0, 4, 4));
    return f;
}

}  // namespace

class VxFramesCollectionTest : public GraphicsTest {
protected:
    // GoogleTest builds a new fixture object for each test, so collections listed on this graphic
    // by one test are not seen by the next.
    Ref<VxGraphic> graphic = VxGraphic::createGraphic(picture(32, 32), std::nullopt, false, false);
};

TEST_F(VxFramesCollectionTest, NamesAreKeptOnceAndLookupsMissQuietly) {
    auto c = makeRef<VxFramesCollection>(graphic.get(), VxFrameCollectionType::USER);
    Ref<VxFrame> first = c->pushFrame(named(graphic, "walk0001"));
    Ref<VxFrame> unnamed = c->pushFrame(named(graphic, std::nullopt));
    Ref<VxFrame> again = named(graphic, "walk0001");
    // A second frame with a known name is not added; the caller gets the stored one back and must
    // go on with that, not with the frame it passed in.
    EXPECT_EQ(c->pushFrame(again), first);
    Ref<VxFrame> unnamed2 = c->pushFrame(named(graphic, std::nullopt));
    EXPECT_EQ(unnamed2, c->frames.back());
    // Three frames remain: the named one and both unnamed ones.
    EXPECT_EQ(c->get_numFrames(), 3);

    EXPECT_EQ(c->getByName("walk0001"), first);
    EXPECT_EQ(c->getByName("walk0002"), nullptr);
    EXPECT_EQ(c->getIndexByName(String("walk0001")), 0);
    // Looking for no name finds the first unnamed frame, at index 1, and not the later one at
    // index 2.
    EXPECT_EQ(c->getIndexByName(std::nullopt), 1);
    EXPECT_EQ(c->getIndexByName(String("WALK0001")), -1);
    EXPECT_EQ(c->getByIndex(1), unnamed);
    EXPECT_EQ(c->getByIndex(-1), nullptr);
    EXPECT_EQ(c->getByIndex(3), nullptr);
    // The rejected duplicate is looked up by identity, so its matching name does not help it.
    EXPECT_EQ(c->getFrameIndex(again), -1);
    EXPECT_EQ(c->getFrameIndex(unnamed), 1);
    // Pushed frames have their matrices.
    EXPECT_TRUE(first->tileMatrix);
}

TEST_F(VxFramesCollectionTest, RegionsAreClampedToTheGraphic) {
    auto c = makeRef<VxFramesCollection>(graphic.get(), VxFrameCollectionType::USER);
    // Both edges are clamped, not just the position. For (-10, -10, 50, 50) the far edge at 40 is
    // pulled back to 32. For (40, 0, 10, 10) both the left edge and the right edge at 50 end up at
    // 32, which leaves width 0 but height 10.
    struct Case {
        Float x, y, w, h, cx, cy, cw, ch;
    } cases[] = {
        {-10, -10, 50, 50, 0, 0, 32, 32},
        {40, 0, 10, 10, 32, 0, 0, 10},
        {4, 5, 6, 7, 4, 5, 6, 7},
    };
    for (const Case& k : cases) {
        Ref<VxRect> r = VxRect::get(k.x, k.y, k.w, k.h);
        // The rectangle is changed in place and returned, so a caller that still needs the
        // original values has to copy them first.
        EXPECT_EQ(c->checkFrame(r), r);
        EXPECT_DOUBLE_EQ(r->x, k.cx);
        EXPECT_DOUBLE_EQ(r->y, k.cy);
        EXPECT_DOUBLE_EQ(r->width, k.cw);
        EXPECT_DOUBLE_EQ(r->height, k.ch);
    }
    // A region that ends up without area is still a regular frame.
    Ref<VxFrame> f = c->addSpriteSheetFrame(VxRect::get(40, 0, 10, 10));
    EXPECT_EQ(f->type, FrameKind::FRAME_REGULAR);
    EXPECT_DOUBLE_EQ(f->sourceSize->x, 0);
    EXPECT_DOUBLE_EQ(f->sourceSize->y, 10);
}

TEST_F(VxFramesCollectionTest, AtlasFramesTakeOverTheirArgumentsOnlyWhenAdded) {
    auto c = makeRef<VxFramesCollection>(graphic.get(), VxFrameCollectionType::USER);
    Ref<VxRect> rect = VxRect::get(1, 2, 8, 9);
    Ref<VxPoint> size = VxPoint::get(10, 12), offset = VxPoint::get(1, 2);
    Ref<VxFrame> f =
        c->addAtlasFrame(rect, size, offset, String("a"), FrameAngle::ANGLE_CLOCKWISE, true, false);
    // The frame keeps the very rectangle it was given, whereas size and offset are copied and go
    // back to the pool. The caller must not use those two points after a successful add.
    EXPECT_EQ(f->frame, rect);
    EXPECT_TRUE(size->inPool());
    EXPECT_TRUE(offset->inPool());
    EXPECT_DOUBLE_EQ(f->sourceSize->x, 10);
    EXPECT_DOUBLE_EQ(f->offset->y, 2);
    EXPECT_EQ(f->angle, FrameAngle::ANGLE_CLOCKWISE);
    EXPECT_TRUE(f->flipX);

    Ref<VxRect> rect2 = VxRect::get(-5, 0, 100, 1);
    Ref<VxPoint> size2 = VxPoint::get(3, 3), offset2 = VxPoint::get(0, 0);
    // The name "a" is taken, so the stored frame is returned and nothing is consumed: the
    // rectangle is not even clamped, and both points still belong to the caller.
    EXPECT_EQ(c->addAtlasFrame(rect2, size2, offset2, String("a")), f);
    EXPECT_DOUBLE_EQ(rect2->x, -5);
    EXPECT_DOUBLE_EQ(rect2->width, 100);
    EXPECT_FALSE(size2->inPool());
    EXPECT_FALSE(offset2->inPool());
    EXPECT_EQ(c->get_numFrames(), 1);
}

TEST_F(VxFramesCollectionTest, EmptyFramesHaveOnlyASize) {
    auto c = makeRef<VxFramesCollection>(graphic.get(), VxFrameCollectionType::USER);
    // Only the width and height of the argument count. The position (5, 5) is dropped, and 48 is
    // accepted although the graphic is just 32 wide, so no clamping takes place.
    Ref<VxFrame> f = c->addEmptyFrame(VxRect::get(5, 5, 48, 16));
    EXPECT_EQ(f->type, FrameKind::FRAME_EMPTY);
    EXPECT_DOUBLE_EQ(f->sourceSize->x, 48);
    EXPECT_DOUBLE_EQ(f->sourceSize->y, 16);
    EXPECT_DOUBLE_EQ(f->frame->width, 0);
    EXPECT_DOUBLE_EQ(f->frame->x, 0);
    EXPECT_EQ(c->frames.back(), f);
    // The frame has no name, so it is reachable through the list but not through the name table.
    EXPECT_TRUE(c->framesHash.empty());
}

TEST_F(VxFramesCollectionTest, CollectionsRegisterByKindAndLeaveWhenDestroyed) {
    auto none = makeRef<VxFramesCollection>(nullptr, VxFrameCollectionType::USER);
    EXPECT_FALSE(none->parent.get());
    // Without a kind there is no list to join, so the graphic does not know about this collection.
    auto untyped = makeRef<VxFramesCollection>(graphic.get());
    EXPECT_TRUE(graphic->frameCollections.empty());

    auto c = makeRef<VxFramesCollection>(graphic.get(), VxFrameCollectionType::USER);
    // Held by reference, so the removal done by destroy() below is visible through the same
    // variable.
    auto& list = graphic->getFramesCollections(VxFrameCollectionType::USER);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], c);

    Ref<VxFrame> f = c->addSpriteSheetFrame(VxRect::get(0, 0, 8, 8));
    // The border is held here because the test needs to look at its pool state after the
    // collection has let go of it.
    Ref<VxPoint> border = c->border;
    c->destroy();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(c->get_numFrames(), 0);
    EXPECT_EQ(c->getByIndex(0), nullptr);
    // The frame itself was destroyed along with its collection; a reference held elsewhere keeps
    // the object alive but not its region.
    EXPECT_FALSE(f->frame);
    EXPECT_TRUE(border->inPool());
    c->destroy();  // twice is harmless
}

TEST_F(VxFramesCollectionTest, TextAndUnimplementedBorder) {
    auto c = makeRef<VxFramesCollection>(graphic.get(), VxFrameCollectionType::ATLAS);
    c->pushFrame(named(graphic, "a"));
    c->pushFrame(named(graphic, std::nullopt));
    EXPECT_EQ(c->toString(), "(frames: [(name: a),(name: null)] | type: ATLAS)");
    EXPECT_EQ(makeRef<VxFramesCollection>(nullptr)->toString(), "(frames: [] | type: null)");
    try {
        c->addBorder(VxPoint::get(1, 1));
        // Reached only if addBorder returns normally, since the base collection has to throw here.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "To be overriden in subclasses");
    }
}
