// What buttons, bars and tiles rely on of animations, frames and the bitmap cache.
#include <gtest/gtest.h>

#include "platform/display/BitmapData.h"
#include "support/VxTestEngine.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;

TEST(FramesAndCacheContract, AnimationsDropIndicesPastTheFrameCount) {
    test::VxTestEngine engine;
    auto s = makeRef<VxSprite>();
    // 96 px cut into tiles of 32 gives three frames, so the valid indices are 0 to 2.
    s->loadGraphic(makeRef<platform::BitmapData>(96, 32, true, ~0u), true, 32, 32);
    ASSERT_EQ(s->numFrames, 3);
    s->animation->add("some", std::vector<Int>{0, 5, 2, 3});
    ASSERT_TRUE(s->animation->exists("some"));
    EXPECT_EQ(*s->animation->getByName("some")->frames, (std::vector<Int>{0, 2}));
    // No index survives here, and an animation without frames is not registered at all.
    s->animation->add("none", std::vector<Int>{3, 9});
    EXPECT_FALSE(s->animation->exists("none"));
    s->animation->play("some");
    s->animation->play("missing");  // ignored
    EXPECT_EQ(s->animation->get_name(), "some");
    s->animation->play(std::nullopt);  // stops and drops
    EXPECT_EQ(s->animation->get_curAnim(), nullptr);
    // An index past the end wraps round: 4 mod 3 = 1.
    s->animation->set_frameIndex(4);
    EXPECT_EQ(s->animation->frameIndex, 1);
}

TEST(FramesAndCacheContract, ClipToWritesIntoTheFrameGivenAndEmptiesWhatIsLeftOut) {
    test::VxTestEngine engine;
    Ref<VxGraphic> g = VxG::bitmap->add(makeRef<platform::BitmapData>(100, 10, true, ~0u), false, "clip");
    Ref<VxFrame> whole = g->get_imageFrame()->get_frame();
    // A separate copy takes the result, so the source frame keeps its full 100 px for the last
    // check of this test.
    Ref<VxFrame> target = whole->copyTo();
    Ref<VxRect> rect = VxRect::get(30, 0, 40, 10);
    EXPECT_EQ(whole->clipTo(rect, target), target);
    EXPECT_DOUBLE_EQ(target->frame->width, 40);
    // The offset records the 30 px cut off on the left, while the source size stays 100, so the
    // clipped part keeps its place within the original picture.
    EXPECT_DOUBLE_EQ(target->offset->x, 30);
    EXPECT_DOUBLE_EQ(target->sourceSize->x, 100);
    EXPECT_DOUBLE_EQ(rect->x, 30);  // the rectangle is not changed
    // Starts at 200, beyond the 100 px of the frame, so nothing overlaps and the target turns into
    // an empty frame.
    rect->set(200, 0, 10, 10);
    whole->clipTo(rect, target);
    EXPECT_EQ(target->type, FrameKind::FRAME_EMPTY);
    rect->put();
    EXPECT_EQ(whole->paint()->get_width(), 100);
}

TEST(FramesAndCacheContract, LookingUpTheCacheChangesNothing) {
    test::VxTestEngine engine;
    // Compared with the size found at the start, since the engine may have cached graphics of its
    // own.
    const size_t size = VxG::bitmap->get_cache().size();
    EXPECT_EQ(VxG::bitmap->get("never added"), nullptr);
    EXPECT_EQ(VxG::bitmap->get_cache().size(), size);
    Ref<VxGraphic> g = VxG::bitmap->add(makeRef<platform::BitmapData>(4, 4), false, "kept");
    const Int uses = g->get_useCount();
    EXPECT_EQ(VxG::bitmap->get("kept"), g);
    EXPECT_EQ(g->get_useCount(), uses);
    // The key is taken, so the cached graphic comes back and the 8x8 bitmap does not replace it.
    EXPECT_EQ(VxG::bitmap->add(makeRef<platform::BitmapData>(8, 8), false, "kept"), g);
    VxG::bitmap->removeByKey(String("kept"));
    EXPECT_EQ(VxG::bitmap->get("kept"), nullptr);
}
