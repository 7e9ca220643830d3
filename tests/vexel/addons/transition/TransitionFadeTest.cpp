/*
 * Checks the cover that hides or reveals the screen: its size, its gradient and the tween that
 * moves or fades it. The direction given at construction decides the cover, and start then picks
 * the tween values for the status and places the cover at the first of them. Without a direction
 * alpha is tweened, along one axis x or y, and on a diagonal both. Diagonal covers share a cached
 * picture, so the order in which fades are destroyed matters to the test of that cache.
 */
#include <gtest/gtest.h>

#include "platform/display/BitmapData.h"
#include "vexel/addons/transition/TransitionFade.h"
#include "vexel/addons/transition/TransitionTestEngine.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;
using test::TransitionTestEngine;

namespace {
// One expected outcome: direction and status go in; the two tweened properties with their ranges
// and the size of the cover come out. A row with a single tween leaves the second name empty and
// its range at 0.
struct Row {
    Float dirX, dirY;
    Int status;
    const char* str;
    Float from, to;
    const char* str2;
    Float from2, to2;
    Float width, height;
};
constexpr Int IN = TransitionStatus::IN;
constexpr Int OUT = TransitionStatus::OUT;
}  // namespace

TEST(TransitionFade, EachDirectionHasItsCoverAndItsTween) {
    TransitionTestEngine t;
    // On the 1280 x 720 screen a straight cover is twice the screen along its axis (1440 or 2560)
    // and a diagonal one three times on both (3840 x 2160). For direction (0, -1) going OUT, y
    // -720 puts the lower, solid half over the screen and y 720 leaves the cover just below it.
    const Row rows[] = {
        {0, 0, OUT, "alpha", 1, 0, "", 0, 0, 1280, 720},
        {0, 0, IN, "alpha", 0, 1, "", 0, 0, 1280, 720},
        {0, 1, OUT, "y", 0, -1440, "", 0, 0, 1280, 1440},
        {0, 1, IN, "y", -1440, 0, "", 0, 0, 1280, 1440},
        {0, -1, OUT, "y", -720, 720, "", 0, 0, 1280, 1440},
        {0, -1, IN, "y", 720, -720, "", 0, 0, 1280, 1440},
        {1, 0, OUT, "x", 0, -2560, "", 0, 0, 2560, 720},
        {-1, 0, IN, "x", 1280, -1280, "", 0, 0, 2560, 720},
        {1, 1, IN, "x", -3840, 0, "y", -2160, 0, 3840, 2160},
        {-1, -1, IN, "x", 1280, -2560, "y", 720, -1440, 3840, 2160},
        {-1, -1, OUT, "x", -2560, 1280, "y", -1440, 720, 3840, 2160},
    };
    for (const Row& r : rows) {
        // Built anew for each row, because the direction shapes the cover at construction.
        auto fade = makeRef<TransitionFade>(test::fade(1, r.dirX, r.dirY));
        SCOPED_TRACE(testing::Message() << r.dirX << "," << r.dirY << " status " << r.status);
        EXPECT_DOUBLE_EQ(fade->back->get_width(), r.width);
        EXPECT_DOUBLE_EQ(fade->back->get_height(), r.height);
        fade->start(r.status);
        EXPECT_EQ(fade->tweenStr, r.str);
        EXPECT_DOUBLE_EQ(fade->tweenValStart, r.from);
        EXPECT_DOUBLE_EQ(fade->tweenValEnd, r.to);
        EXPECT_EQ(fade->tweenStr2, r.str2);
        EXPECT_DOUBLE_EQ(fade->tweenValStart2, r.from2);
        EXPECT_DOUBLE_EQ(fade->tweenValEnd2, r.to2);
        // No step has run yet, so this shows that start itself places the cover and does not leave
        // it to the first tween update.
        const Float placed = fade->tweenStr == "alpha" ? fade->back->alpha
                             : fade->tweenStr == "x"   ? fade->back->x
                                                       : fade->back->y;
        EXPECT_DOUBLE_EQ(placed, r.from);
        // The diagonal picture has its soft corner at the bottom right; pointing left and up is
        // done by flipping the sprite both ways.
        if (r.dirX < 0 && r.dirY < 0) {
            EXPECT_TRUE(fade->back->flipX && fade->back->flipY);
        }
        fade->destroy();
    }
}

TEST(TransitionFade, TheStripFadesToClearOnTheSideTheDirectionPointsTo) {
    TransitionTestEngine t;
    for (Float dirY : {1.0, -1.0}) {
        auto fade = makeRef<TransitionFade>(test::fade(1, 0, dirY));
        const Ref<platform::BitmapData> strip = fade->back->get_pixels();
        ASSERT_EQ(strip->get_width(), 1);
        ASSERT_EQ(strip->get_height(), 1440);
        // Pointing down, the solid half is y 0 to 719 and the ramp runs from 720 to 1439, with its
        // middle at 1080. Pointing up mirrors this: ramp from 719 back to 0, middle at 360.
        const Int solid = dirY > 0 ? 100 : 1300, clear = dirY > 0 ? 1439 : 0, edge = dirY > 0 ? 720 : 719;
        EXPECT_EQ(strip->getPixel32(0, solid), 0xFF000000u) << dirY;
        EXPECT_LT(strip->getPixel32(0, clear) >> 24, 4u) << dirY;
        EXPECT_GT(strip->getPixel32(0, edge) >> 24, 250u) << dirY;
        EXPECT_NEAR(double(strip->getPixel32(0, dirY > 0 ? 1080 : 360) >> 24), 128, 4) << dirY;
    }
    auto side = makeRef<TransitionFade>(test::fade(1, -1, 0));
    const Ref<platform::BitmapData> row = side->back->get_pixels();
    EXPECT_EQ(row->get_width(), 2560);
    // Pointing left, the ramp starts clear at x 0 and the right half is solid, so x 2000 is
    // opaque.
    EXPECT_LT(row->getPixel32(0, 0) >> 24, 4u);
    EXPECT_EQ(row->getPixel32(2000, 0), 0xFF000000u);
}

TEST(TransitionFade, TheDiagonalCoverIsSolidWithASoftCornerAndIsKept) {
    TransitionTestEngine t;
    auto fade = makeRef<TransitionFade>(test::fade(1, 1, 1));
    ASSERT_FALSE(fade->get_fellBackToVertical());
    const Ref<VxGraphic> picture = fade->back->get_graphic();
    ASSERT_NE(picture, nullptr);
    const platform::BitmapData& b = *picture->bitmap;
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF000000u);
    // The ramp begins one screen in from the top left, at (1280, 720); 100 pixels further it is
    // still opaque, and only the far corner is clear.
    EXPECT_EQ(b.getPixel32(1280 + 100, 720 + 100) >> 24, 0xFFu);  // white part of the ramp
    EXPECT_EQ(b.getPixel32(3839, 2159) >> 24, 0u);
    EXPECT_TRUE(picture->persist);
    // The next diagonal fade of the colour at this size reuses the picture.
    auto again = makeRef<TransitionFade>(test::fade(1, -1, 1));
    EXPECT_EQ(again->back->get_graphic(), picture);
    // Another colour replaces it once nothing shows the old one.
    fade->destroy();
    again->destroy();
    // Dropping both references, after the sprites are destroyed, leaves the picture without a
    // user, so the next colour can replace it in the cache.
    fade = again = nullptr;
    auto white = makeRef<TransitionFade>(
        makeRef<TransitionData>(String("fade"), VxColor(0xFFFFFFFFu), 1.0, makeRef<VxPoint>(1, 1)));
    EXPECT_NE(white->back->get_graphic(), picture);
    // The key is made of colour and screen size, so the lookup finds nothing once the black
    // picture has been replaced.
    EXPECT_EQ(VxG::bitmap->get(TransitionFade::diagonalKey(VxColor(0xFF000000u), 1280, 720)), nullptr);
}

TEST(TransitionFade, ADiagonalTooLargeForABitmapFadesVertically) {
    TransitionTestEngine t;
    const Int width = VxG::width;
    // The sides would be 3 x 6000 = 18000. The width is global and matters while the fade is
    // built, so it is put back straight afterwards.
    VxG::width = 6000;  // three times that exceeds the largest bitmap side
    auto fade = makeRef<TransitionFade>(test::fade(1, 1, 1));
    VxG::width = width;
    EXPECT_TRUE(fade->get_fellBackToVertical());
    // One pixel wide, like the strip of a plain vertical fade, and start then tweens y alone.
    EXPECT_EQ(fade->back->get_pixels()->get_width(), 1);
    fade->start(TransitionStatus::OUT);
    EXPECT_EQ(fade->tweenStr, "y");
    EXPECT_EQ(fade->tweenStr2, "");
}

TEST(TransitionFade, ItsOwnCompletionReplacesTheOptionsAndTheEaseApplies) {
    TransitionTestEngine t;
    Ref<TransitionData> data = test::fade(0.1);
    int foreign = 0, finished = 0;
    // The fade puts its own completion in this place, so the counter must stay at 0 while
    // finishCallback still runs.
    data->tweenOptions->onComplete = [&](VxTween*) { ++foreign; };
    // An ease that returns 0 at every point holds the value at its start, even when the tween
    // ends.
    data->tweenOptions->ease = [](Float) { return 0.0; };
    auto fade = makeRef<TransitionFade>(data);
    fade->finishCallback = [&] { ++finished; };
    fade->start(TransitionStatus::OUT);
    t.step(6);
    EXPECT_DOUBLE_EQ(fade->back->alpha, 1);  // eased to the start
    ASSERT_TRUE(t.stepUntil([&] { return fade->finished; }, 40));
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(finished, 1);
    // Cleared on completion, so a later start does not call it again.
    EXPECT_EQ(fade->finishCallback, nullptr);

    // Without the ease the cover goes from 1 to 0 over the duration.
    data->tweenOptions->ease = nullptr;
    fade->start(TransitionStatus::OUT);
    t.step(6);
    // Six steps land near the middle of the 0.1 second tween; the wide tolerance covers the exact
    // step count.
    EXPECT_NEAR(fade->back->alpha, 0.5, 0.1);
}
