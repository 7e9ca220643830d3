/*
 * Checks collections that hold a single frame, made from a whole graphic, a region, another frame,
 * an empty size or a bitmap that gets a border added. The creating calls first search the graphic
 * for a matching collection and hand that one back, so repeated requests usually yield the same
 * object. A match depends on the region, the border and the kind of frame. The border tests also
 * follow the pixels, to show that the added edge does not change the painted picture.
 */
#include "vexel/graphics/frames/VxImageFrame.h"

#include <gtest/gtest.h>

#include "vexel/graphics/GraphicsTestUtil.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"

using namespace vexel;
using namespace vexel::test;

namespace {

// A null rectangle ends this helper early with a failure, and the calling test continues.
void expectRect(const Ref<VxRect>& r, Float x, Float y, Float w, Float h) {
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->x, x);
    EXPECT_DOUBLE_EQ(r->y, y);
    EXPECT_DOUBLE_EQ(r->width, w);
    EXPECT_DOUBLE_EQ(r->height, h);
}

}  // namespace

class VxImageFrameTest : public GraphicsTest {
protected:
    // The graphic is stored under the key "img", which lets fromImage find it by name instead of
    // loading anything.
    Ref<VxGraphic> graphic = VxGraphic::fromBitmapData(picture(64, 48), false, String("img"));
};

TEST_F(VxImageFrameTest, OneCollectionPerRegion) {
    Ref<VxImageFrame> whole = VxImageFrame::fromGraphic(graphic);
    EXPECT_EQ(VxImageFrame::fromGraphic(graphic), whole);
    EXPECT_EQ(VxImageFrame::fromImage("img"), whole);
    EXPECT_EQ(graphic->get_imageFrame(), whole);
    expectRect(whole->get_frame()->frame, 0, 0, 64, 48);
    expectRect(whole->get_frame()->uv, 0, 0, 1, 1);

    Ref<VxImageFrame> part = VxImageFrame::fromGraphic(graphic, VxRect::get(16, 16, 32, 32));
    // The second rectangle is a different object with equal values, so the match goes by value and
    // not by identity.
    EXPECT_EQ(VxImageFrame::fromRectangle(graphic, VxRect::get(16, 16, 32, 32)), part);
    // Nearly equal regions share; others do not.
    EXPECT_EQ(VxImageFrame::fromGraphic(graphic, VxRect::get(16 + 5e-8, 16, 32, 32)), part);
    // The tolerance lies between the two offsets tried: 5e-8 still counts as the same region, 1e-6
    // does not.
    EXPECT_NE(VxImageFrame::fromGraphic(graphic, VxRect::get(16 + 1e-6, 16, 32, 32)), part);

    // A zero size reaches to the edge, and never matches an existing collection.
    Ref<VxImageFrame> edge1 = VxImageFrame::fromGraphic(graphic, VxRect::get(16, 16, 0, 0));
    Ref<VxImageFrame> edge2 = VxImageFrame::fromGraphic(graphic, VxRect::get(16, 16, 0, 0));
    EXPECT_NE(edge1, edge2);
    // The zero sizes are filled in from the graphic: 64 - 16 = 48 and 48 - 16 = 32. The stored
    // region is therefore 48 by 32, which a later request for size 0 by 0 does not equal, hence
    // the second collection.
    expectRect(edge1->get_frame()->frame, 16, 16, 48, 32);
    expectRect(edge2->get_frame()->frame, 16, 16, 48, 32);
    EXPECT_EQ(VxImageFrame::fromGraphic(nullptr), nullptr);
}

TEST_F(VxImageFrameTest, FramesAndEmptyFrames) {
    auto atlas = makeRef<VxAtlasFrames>(graphic.get());
    Ref<VxFrame> trimmed =
        atlas->addAtlasFrame(VxRect::get(4, 6, 10, 12), VxPoint::get(20, 20), VxPoint::get(3, 2), String("t"),
                             FrameAngle::ANGLE_COUNTERCLOCKWISE);
    Ref<VxImageFrame> fromFrame = VxImageFrame::fromFrame(trimmed);
    Ref<VxFrame> f = fromFrame->get_frame();
    // Only the stored region is taken over. The trim offset, the source size of 20 by 20, the turn
    // and the name are dropped, so the result shows the pixels as they lie in the sheet.
    expectRect(f->frame, 4, 6, 10, 12);
    EXPECT_DOUBLE_EQ(f->offset->x, 0);
    EXPECT_DOUBLE_EQ(f->sourceSize->x, 10);
    EXPECT_DOUBLE_EQ(f->sourceSize->y, 12);
    EXPECT_EQ(f->angle, FrameAngle::ANGLE_NONE);
    EXPECT_FALSE(f->name);
    // The region is a copy, so the two frames do not share a rectangle that one of them might
    // return to the pool.
    EXPECT_NE(f->frame, trimmed->frame);
    EXPECT_EQ(VxImageFrame::fromFrame(trimmed), fromFrame);

    Ref<VxImageFrame> empty = VxImageFrame::fromEmptyFrame(graphic, VxRect::get(0, 0, 48, 16));
    EXPECT_EQ(VxImageFrame::fromEmptyFrame(graphic, VxRect::get(0, 0, 48, 16)), empty);
    EXPECT_EQ(empty->get_frame()->type, FrameKind::FRAME_EMPTY);
    EXPECT_DOUBLE_EQ(empty->get_frame()->sourceSize->x, 48);
    EXPECT_EQ(VxImageFrame::fromEmptyFrame(graphic, nullptr), nullptr);
    EXPECT_EQ(VxImageFrame::fromEmptyFrame(nullptr, VxRect::get(0, 0, 1, 1)), nullptr);

    // Each search sees only its own kind of frame.
    EXPECT_EQ(VxImageFrame::findFrame(graphic, VxRect::get(0, 0, 0, 0)), nullptr);
    EXPECT_EQ(VxImageFrame::findEmptyFrame(graphic, VxRect::get(0, 0, 48, 16)), empty);
    // Empty frames are matched by their size, and half a pixel is enough to miss.
    EXPECT_EQ(VxImageFrame::findEmptyFrame(graphic, VxRect::get(0, 0, 48, 16.5)), nullptr);
    // This region does exist on the graphic, but as a regular frame, so the search for empty ones
    // passes it by.
    EXPECT_EQ(VxImageFrame::findEmptyFrame(graphic, VxRect::get(4, 6, 10, 12)), nullptr);
}

TEST_F(VxImageFrameTest, BordersRepeatTheEdgePixels) {
    auto source = picture(32, 32);
    Ref<VxImageFrame> bordered = VxImageFrame::fromBitmapAddSpacesAndBorders(source, VxPoint::get(2, 2));
    ASSERT_TRUE(bordered);
    // The collection refers to its graphic weakly, so the reference is locked and held while the
    // bitmap is read.
    Ref<VxGraphic> copy = bordered->parent.lock();
    // Two pixels are added on both sides: 32 + 2 + 2 = 36.
    EXPECT_EQ(copy->width, 36);
    EXPECT_EQ(copy->height, 36);
    Ref<VxFrame> f = bordered->get_frame();
    expectRect(f->frame, 2, 2, 32, 32);
    EXPECT_DOUBLE_EQ(f->sourceSize->x, 32);
    EXPECT_DOUBLE_EQ(bordered->border->x, 2);
    EXPECT_EQ(copy->bitmap->getPixel32(0, 0), source->getPixel32(0, 0));
    // Border pixels repeat the nearest source pixel. Column 35 lies past the last picture column,
    // 33, and so shows source column 31, while row 20 is source row 20 - 2 = 18.
    EXPECT_EQ(copy->bitmap->getPixel32(35, 20), source->getPixel32(31, 18));
    EXPECT_EQ(copy->bitmap->getPixel32(10, 35), source->getPixel32(8, 31));
    EXPECT_EQ(pixelDifference(*f->paint(), *source), "");

    Ref<VxImageFrame> again = VxImageFrame::fromBitmapAddSpacesAndBorders(source, VxPoint::get(2, 2));
    // The bordered copy is reused for the same bitmap and border, so the second call does not
    // produce another graphic.
    EXPECT_EQ(again->parent.lock(), copy);

    Ref<VxImageFrame> fromFrame = VxImageFrame::fromFrameAddSpacesAndBorders(f, VxPoint::get(1, 1));
    // The frame used as source already lies inside a bordered graphic; painting the new one must
    // give the bare picture, without the older border.
    EXPECT_EQ(pixelDifference(*fromFrame->get_frame()->paint(), *source), "");
    EXPECT_EQ(VxImageFrame::fromBitmapAddSpacesAndBorders("images/none.png", VxPoint::get(1, 1)), nullptr);
}

TEST_F(VxImageFrameTest, AddBorderShrinksTheFrame) {
    Ref<VxGraphic> g = VxGraphic::fromBitmapData(picture(20, 10));
    Ref<VxImageFrame> whole = VxImageFrame::fromGraphic(g);
    // The result comes back as the general collection type, so it is cast before get_frame and
    // equals can be used.
    auto inner = platform::refCast<VxImageFrame>(whole->addBorder(VxPoint::get(1, 1)));
    ASSERT_TRUE(inner);
    EXPECT_NE(inner, whole);
    EXPECT_DOUBLE_EQ(inner->border->x, 1);
    // The border is cut from the existing 20 by 10 pixels instead of being added around them,
    // leaving 18 by 8. The graphic keeps its size, unlike with the bordered copies above.
    expectRect(inner->get_frame()->frame, 1, 1, 18, 8);
    EXPECT_DOUBLE_EQ(inner->get_frame()->sourceSize->x, 18);
    EXPECT_DOUBLE_EQ(inner->get_frame()->sourceSize->y, 8);
    EXPECT_TRUE(inner->equals(VxRect::get(1, 1, 18, 8), VxPoint::get(1, 1)));
    // The region alone is not enough for a match: the same rectangle with another border is a
    // different collection.
    EXPECT_FALSE(inner->equals(VxRect::get(1, 1, 18, 8), VxPoint::get(0, 0)));
}
