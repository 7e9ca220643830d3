/*
 * Checks two ways of leaving a trail: separate ghost sprites that replay recorded values of a
 * target, and one bitmap into which sprites are stamped and faded. The ghost trail counts updates,
 * not seconds, and shows one more ghost for each record until its ghosts run out. The area fades
 * what it holds on a draw and then stamps its members at full strength.
 */
#include <gtest/gtest.h>

#include "platform/display/BitmapData.h"
#include "vexel/VxDrawTest.h"
#include "vexel/addons/effects/VxTrail.h"
#include "vexel/addons/effects/VxTrailArea.h"

using namespace vexel;
using vexel::test::solid;

namespace {

// The member list keeps its length while ghosts come and go, so the ones that exist are counted
// instead. Empty slots count as none.
Int existing(const VxTrail& t) {
    Int n = 0;
    for (const Ref<VxSprite>& g : t.get_members()) n += g && g->exists;
    return n;
}

}  // namespace

TEST(Trail, GhostsAppearOneRecordAtATimeAndFadeOut) {
    test::VxTestEngine engine;
    engine.start();
    auto target = makeRef<VxSprite>(10, 20, VxGraphicAsset(solid(8, 8, 0xFFFFFFFFu)));
    VxTrail trail(target);
    ASSERT_EQ(trail.get_members().size(), 10u);
    EXPECT_DOUBLE_EQ(trail.get_members()[0]->alpha, 0.4);
    // Each ghost is 0.05 fainter than the one before: 0.4, then 0.35. The tolerance allows for
    // rounding in the subtraction.
    EXPECT_NEAR(trail.get_members()[1]->alpha, 0.35, 1e-12);
    EXPECT_FALSE(trail.get_members()[9]->alive);  // its alpha reached 0
    EXPECT_EQ(existing(trail), 0);

    trail.update(0.01);
    trail.update(0.01);
    EXPECT_EQ(trail.get_recordCount(), 0);
    target->x = 30;
    trail.update(0.01);  // the third update records
    EXPECT_EQ(trail.get_recordCount(), 1);
    EXPECT_EQ(existing(trail), 1);
    EXPECT_EQ(trail.get_members()[0]->x, 30);
    // Six updates at one record per three make two more, three in all.
    for (int i = 0; i < 6; ++i) trail.update(0.01);
    EXPECT_EQ(existing(trail), 3);
    EXPECT_EQ(trail.get_members()[2]->x, 30);

    // Angles stop being copied; the other values go on.
    trail.changeValuesEnabled(false);
    EXPECT_TRUE(trail.scalesEnabled && trail.xEnabled && trail.yEnabled);
    target->set_angle(45);
    target->x = 50;
    // Nine updates have run, so the twelfth makes the next record, with the new x but without the
    // angle.
    for (int i = 0; i < 3; ++i) trail.update(0.01);
    EXPECT_EQ(trail.get_members()[0]->angle, 0);
    EXPECT_EQ(trail.get_members()[0]->x, 50);

    trail.resetTrail();
    EXPECT_EQ(existing(trail), 0);
    EXPECT_EQ(trail.get_recordCount(), 0);
    trail.destroy();
}

TEST(Trail, EmptyTrailsAndLateScalesAreSafe) {
    test::VxTestEngine engine;
    engine.start();
    auto target = makeRef<VxSprite>(0, 0, VxGraphicAsset(solid(8, 8, 0xFFFFFFFFu)));
    // A length of 0 leaves no ghosts, and adding zero or a negative number must not change that.
    VxTrail none(target, nullptr, 0);
    none.increaseLength(0);
    none.increaseLength(-2);
    for (int i = 0; i < 10; ++i) none.update(0.01);
    EXPECT_EQ(none.get_members().size(), 0u);
    EXPECT_EQ(none.get_recordCount(), 0);

    VxTrail late(target, nullptr, 4, 1);
    late.scalesEnabled = false;
    // These updates record positions but no scales, so the scale list stays shorter than the
    // position list. The update after the switch adds its first entry, and ghost 2 must not read
    // beyond it.
    for (int i = 0; i < 3; ++i) late.update(0.01);
    late.scalesEnabled = true;
    target->scale->set(2, 2);
    late.update(0.01);
    // Ghost 0 has a recorded scale; the older ghosts have none and keep theirs.
    EXPECT_EQ(late.get_members()[0]->scale->x, 2);
    EXPECT_EQ(late.get_members()[2]->scale->x, 1);
}

TEST(TrailArea, StampsFadeByTheMultiplierAndTheAreaCoversTheGame) {
    test::VxTestEngine engine;
    engine.start();
    // A width and height of 0 take the size of the game.
    VxTrailArea area(0, 0, 0, 0, 0.5, 1, true);
    EXPECT_EQ(area.get_width(), 1280);
    EXPECT_EQ(area.get_height(), 720);
    Ref<platform::BitmapData> first = area.get_areaPixels();
    area.setSize(1280, 720);
    EXPECT_EQ(area.get_areaPixels(), first);
    area.setSize(64, 32);
    // Fetched after the resize, since a new size replaces the bitmap while an equal one keeps it.
    Ref<platform::BitmapData> px = area.get_areaPixels();
    ASSERT_NE(px, first);
    EXPECT_EQ(px->get_width(), 64);

    auto stamp = makeRef<VxSprite>(10, 4, VxGraphicAsset(solid(4, 4, 0xFFFF0000u)));
    area.add(stamp);
    area.draw();
    // The stamp covers x 10 to 13 and y 4 to 7, so (11, 5) is inside and (20, 5) outside.
    EXPECT_EQ(px->getPixel32(11, 5), 0xFFFF0000u);
    EXPECT_EQ(px->getPixel32(20, 5), 0u);
    // Moved away, the old stamp keeps half its alpha per pass.
    stamp->x = 40;
    area.draw();
    // Half of 255 rounds to 128, or 0x80; the next draw halves that to 64, or 0x40.
    EXPECT_EQ(px->getPixel32(11, 5) >> 24, 0x80u);
    EXPECT_EQ(px->getPixel32(41, 5), 0xFFFF0000u);
    area.draw();
    EXPECT_EQ(px->getPixel32(11, 5) >> 24, 0x40u);

    // A multiplier of 1 never fades.
    VxTrailArea keep(0, 0, 16, 16, 1.0, 1);
    auto dot = makeRef<VxSprite>(2, 2, VxGraphicAsset(solid(2, 2, 0xFF00FF00u)));
    keep.add(dot);
    for (int i = 0; i < 5; ++i) keep.draw();
    EXPECT_EQ(keep.get_areaPixels()->getPixel32(2, 2), 0xFF00FF00u);
    area.destroy();
    keep.destroy();
}
