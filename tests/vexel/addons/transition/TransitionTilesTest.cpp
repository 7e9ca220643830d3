/*
 * Checks the tile effect at three levels: the grid that TransitionTiles lays over the screen, a
 * single VxTransitionSprite, and the Transition that forwards to its effect. An engine is started
 * first in each test, since the grid size follows from its 1280 by 720 screen. The tests then call
 * update themselves with chosen seconds, so a tile can be looked at just before and just after its
 * delay runs out. Tiles go from FULL through OUT to EMPTY, or from EMPTY through IN to FULL.
 */
#include <gtest/gtest.h>

#include "platform/display/BitmapData.h"
#include "vexel/addons/transition/GraphicTransTileDiamond.h"
#include "vexel/addons/transition/Transition.h"
#include "vexel/addons/transition/TransitionTestEngine.h"
#include "vexel/addons/transition/TransitionTiles.h"
#include "vexel/addons/transition/VxTransitionSprite.h"
#include "vexel/graphics/VxGraphic.h"

using namespace vexel;
using test::TransitionTestEngine;

namespace {

constexpr Int IN = TransitionStatus::IN;
constexpr Int OUT = TransitionStatus::OUT;
constexpr Int EMPTY = TransitionStatus::EMPTY;
constexpr Int FULL = TransitionStatus::FULL;
constexpr Int NO_STATUS = TransitionStatus::NO_STATUS;

// A sheet of n frames of 32 by 32.
Ref<platform::BitmapData> sheet(Int frames) {
    // Two frames, for example, give a 64 by 32 bitmap.
    return makeRef<platform::BitmapData>(32 * frames, 32, true, ~0u);
}

// Tiles are stored row by row, 40 to a row on this screen, so index 41 is column 1 of row 1 and 40
// * 22 + 39 is the last tile.
VxTransitionSprite& tileAt(TransitionTiles& effect, size_t i) {
    return *effect.get_tiles()->get_members()[i];
}

}  // namespace

TEST(TransitionTiles, AGridOfDiamondsOverTheRegionInAWave) {
    TransitionTestEngine t;
    Ref<TransitionData> data = test::tiles(1, 1, 0);
    auto effect = makeRef<TransitionTiles>(data);
    // 1280 / 32 is 40 columns. 720 / 32 is 22.5, rounded up to 23 rows so that the bottom edge is
    // covered too.
    ASSERT_EQ(effect->get_tiles()->get_length(), 40 * 23);
    ASSERT_TRUE(data->tileData);  // the shared data keeps the tile data it was given
    EXPECT_EQ(data->tileData->width, 32);
    // The tiles below show diamonds, yet that choice is not written into the data, whose asset
    // stays null.
    EXPECT_TRUE(data->tileData->asset.isNull());
    VxTransitionSprite& first = tileAt(*effect, 0);
    EXPECT_EQ(first.frameWidth, 32);
    EXPECT_EQ(first.numFrames, 17);
    // Comparing with the graphic made from the class shows that tiles use this one rather than a
    // copy.
    EXPECT_EQ(first.get_graphic(), VxGraphic::fromClass(VxClass::get<GraphicTransTileDiamond>()));
    // The shared graphic has to outlast the tiles that use it, so it is persistent and is not
    // destroyed when its last user goes.
    EXPECT_TRUE(first.get_graphic()->persist);
    EXPECT_FALSE(first.get_graphic()->get_destroyOnNoUse());
    EXPECT_EQ(first.color, VxColor(0xFF000000u));
    EXPECT_EQ(first.status, FULL);
    // Of the 17 frames, two are not part of the movement: 17 - 2 = 15. The way out therefore
    // begins at frame 15, one below the last index, 16.
    EXPECT_EQ(first.animation->getByName("in")->frames->size(), 15u);
    EXPECT_EQ((*first.animation->getByName("out")->frames)[0], 15);
    // This rate also sets the pace of the wave: one frame, 1/40 second, is the delay between
    // neighbouring columns.
    EXPECT_DOUBLE_EQ(first.animation->getByName("in")->frameRate, 40);
    // Each column starts 1/40 second after the one before; rows start together.
    for (size_t c : {1u, 10u, 39u}) EXPECT_NEAR(tileAt(*effect, c).get_delay(), c / 40.0, 1e-12) << c;
    EXPECT_DOUBLE_EQ(tileAt(*effect, 40).get_delay(), 0);
    EXPECT_DOUBLE_EQ(tileAt(*effect, 41).x, 32);
    EXPECT_DOUBLE_EQ(tileAt(*effect, 41).y, 32);
}

TEST(TransitionTiles, NegativeDirectionsStartAtTheFarEdgesAndDiagonalsAddTheDelays) {
    TransitionTestEngine t;
    auto back = makeRef<TransitionTiles>(test::tiles(1, -1, -1));
    // The first tile sits in the bottom right corner, at 1280 - 32 and 720 - 32. Later ones go
    // left and up from there.
    EXPECT_DOUBLE_EQ(tileAt(*back, 0).x, 1248);
    EXPECT_DOUBLE_EQ(tileAt(*back, 0).y, 688);
    EXPECT_DOUBLE_EQ(tileAt(*back, 1).x, 1216);
    EXPECT_DOUBLE_EQ(tileAt(*back, 40).y, 656);
    // The last tile is in row 22 and column 39, so it waits 0.55 + 0.975 = 1.525 seconds.
    EXPECT_NEAR(tileAt(*back, 40 * 22 + 39).get_delay(), 22 / 40.0 + 39 / 40.0, 1e-12);
    // Without a direction there is no wave, and even the last tile starts at once.
    auto still = makeRef<TransitionTiles>(test::tiles(1, 0, 0));
    EXPECT_DOUBLE_EQ(tileAt(*still, 40 * 22 + 39).get_delay(), 0);
}

TEST(TransitionTiles, TilesPlayOutAfterTheirDelayAndTheEffectFinishesOnce) {
    TransitionTestEngine t;
    auto effect = makeRef<TransitionTiles>(test::tiles(0.1, 1, 0));
    int finished = 0;
    effect->finishCallback = [&] { ++finished; };
    effect->setStatus(FULL);
    effect->start(OUT);
    EXPECT_EQ(effect->get_endStatus(), EMPTY);
    effect->update(1.0 / 120);
    // Tile 0 has no delay and starts with the first update, while the far end of the row still
    // waits.
    EXPECT_EQ(tileAt(*effect, 0).status, OUT);
    EXPECT_EQ(tileAt(*effect, 39).status, FULL);
    // The condition itself moves the effect on, so the effect gets one update per engine frame
    // until it reports that it has finished.
    ASSERT_TRUE(t.stepUntil([&] {
        effect->update(1.0 / 120);
        return effect->finished;
    }));
    EXPECT_EQ(finished, 1);
    for (const Ref<VxTransitionSprite>& tile : effect->get_tiles()->get_members())
        EXPECT_EQ(tile->status, EMPTY);
    EXPECT_EQ(tileAt(*effect, 0).animation->frameIndex, 0);
    // Started again at its goal, the wave replays and the new callback runs once.
    int again = 0;
    // A separate counter tells the second run from the first: the old callback must not be called
    // again.
    effect->finishCallback = [&] { ++again; };
    effect->start(OUT);
    ASSERT_TRUE(t.stepUntil([&] {
        effect->update(1.0 / 120);
        return again > 0;
    }));
    // A few more engine frames give a second call the chance to show up before the count is
    // checked.
    t.step(3);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(finished, 1);
}

TEST(TransitionTiles, ATileNeverStartedShowsEmptyOnceItsDelayHasPassed) {
    TransitionTestEngine t;
    // The third argument is the delay in seconds.
    VxTransitionSprite tile(0, 0, 0.05);
    EXPECT_EQ(tile.status, FULL);
    tile.update(0.04);
    EXPECT_EQ(tile.status, FULL);
    // 0.04 + 0.02 = 0.06 seconds, which is past the delay of 0.05.
    tile.update(0.02);
    EXPECT_EQ(tile.status, NO_STATUS);
    EXPECT_EQ(tile.animation->get_name(), "empty");
    EXPECT_FALSE(tile.get_starting());
    // A status other than the five drops the animation.
    tile.setStatus(7);
    EXPECT_EQ(tile.animation->get_curAnim(), nullptr);
}

TEST(TransitionTiles, SheetsTooShortForInAndOutStillReachTheirEnd) {
    TransitionTestEngine t;
    // With one or two frames, nothing is left between the first and the last for "in" and "out" to
    // play.
    for (Int frames : {1, 2}) {
        VxTransitionSprite tile(0, 0, 0, sheet(frames), 32, 32);
        EXPECT_EQ(tile.numFrames, frames);
        EXPECT_FALSE(tile.animation->exists("in"));
        tile.start(OUT);
        // There is no delay and no animation to wait for, so one short update takes the tile to
        // its end status.
        tile.update(0.01);
        EXPECT_EQ(tile.status, EMPTY) << frames;
        tile.start(IN);
        tile.update(0.01);
        EXPECT_EQ(tile.status, FULL) << frames;
        tile.setStatus(IN);  // even without a start before it
        EXPECT_EQ(tile.status, FULL) << frames;
    }
    // A sheet that cannot be loaded gives diamonds.
    VxTransitionSprite missing(0, 0, 0, "no/such/sheet.png", 16, 16);
    // The fallback replaces the requested 16 by 16 tile size as well, because the diamond sheet
    // has frames of 32.
    EXPECT_EQ(missing.numFrames, 17);
    EXPECT_EQ(missing.frameWidth, 32);
}

TEST(Transition, ForwardsToItsEffectAndUpdatesItTwice) {
    TransitionTestEngine t;
    auto transition = makeRef<Transition>(test::tiles(1, 1, 0));
    // Held here too: destroy lets go of the effect, and it is read afterwards.
    Ref<TransitionTiles> effect(dynamic_cast<TransitionTiles*>(transition->get_effect().get()));
    ASSERT_NE(effect, nullptr);
    // The cover stays put when a camera scrolls.
    EXPECT_DOUBLE_EQ(tileAt(*effect, 5).scrollFactor->x, 0);
    EXPECT_DOUBLE_EQ(tileAt(*effect, 5).scrollFactor->y, 0);
    // A tile draws to the camera chosen for transitions, not to one picked by the tile itself.
    EXPECT_EQ(tileAt(*effect, 5).get_camera(), TransitionData::get_camera());
    transition->setStatus(EMPTY);
    transition->start(IN);
    // Column 1 waits 1/40 second of counted time: two updates of 1/120 second count 1/30.
    transition->update(1.0 / 120);
    // One update counts 2/120 second, about 0.017, which is still less than the 0.025 that column
    // 1 waits.
    EXPECT_EQ(tileAt(*effect, 1).status, EMPTY);
    transition->update(1.0 / 120);
    EXPECT_EQ(tileAt(*effect, 1).status, IN);
    int calls = 0;
    // The setter hands back the callback it stored on the effect. Without an effect it gives null,
    // as checked at the end of this test.
    EXPECT_NE(transition->set_finishCallback([&] { ++calls; }), nullptr);
    EXPECT_NE(transition->get_finishCallback(), nullptr);
    transition->destroy();
    EXPECT_EQ(transition->get_effect(), nullptr);
    // Destroying also clears the callback, so an effect that someone still holds cannot call into
    // whatever the lambda captured.
    EXPECT_EQ(effect->finishCallback, nullptr);

    // A type that is no transition has no effect to forward to.
    auto none = makeRef<Transition>(makeRef<TransitionData>(String("wipe")));
    EXPECT_EQ(none->get_effect(), nullptr);
    EXPECT_EQ(none->set_finishCallback([] {}), nullptr);
    EXPECT_EQ(none->get_finishCallback(), nullptr);
    // With no effect, both calls must simply do nothing. The test passes when they return.
    none->start(IN);
    none->setStatus(FULL);
}
