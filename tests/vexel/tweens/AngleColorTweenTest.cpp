/*
 * Drives angle and colour tweens by hand through a tween manager and checks both the tween's own
 * value and what reaches the sprite. Time moves only when a test calls update with a number of
 * seconds, so each expected value follows from elapsed time over duration. The later tests cover
 * how tweens are matched to their target object and member when they are queried or cancelled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/VxTestEngine.h"
#include "vexel/VxSprite.h"
#include "vexel/tweens/VxTweenManager.h"
#include "vexel/tweens/misc/AngleTween.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/motion/LinearMotion.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {

struct SpriteTweenFixture : ::testing::Test {
    // Members are built in order and destroyed in reverse, so the engine exists before the manager
    // and sprite and outlives them.
    test::VxTestEngine engine;
    Ref<VxTweenManager> manager = makeRef<VxTweenManager>();
    Ref<VxSprite> sprite = makeRef<VxSprite>();
};

TEST_F(SpriteTweenFixture, AngleMovesAsGivenAndTheSpriteTakesItsRemainder) {
    auto t = manager->angle(sprite, 0, 720, 2);
    // Half of the 2 seconds gives 360 on the tween, while the sprite gets the remainder by 360,
    // which is 0. At 1.5 seconds 540 leaves 180.
    manager->update(1);
    EXPECT_DOUBLE_EQ(t->angle, 360);
    EXPECT_DOUBLE_EQ(sprite->angle, 0);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(t->angle, 540);
    EXPECT_DOUBLE_EQ(sprite->angle, 180);

    // The remainder keeps the sign of the angle, so -370 shows as -10. For -360 it may be negative
    // zero, which EXPECT_DOUBLE_EQ treats as equal to 0.
    struct Case {
        Float from, to, spriteAtStart, spriteHalfWay;
    } cases[] = {
        {-30, 30, -30, 0},     // keeps the sign: -30, not 330
        {370, 370, 10, 10},    // the zero range still sets the start at once
        {-370, -350, -10, 0},  // -360 half way
        {350, 10, 350, 180},   // no shortest way round
    };
    for (const auto& c : cases) {
        auto a = manager->angle(sprite, c.from, c.to, 1);
        EXPECT_DOUBLE_EQ(sprite->angle, c.spriteAtStart) << c.from;  // at creation
        manager->update(0.5);
        EXPECT_DOUBLE_EQ(sprite->angle, c.spriteHalfWay) << c.from;
        // The cases share one sprite, so the half-finished tween has to go before the next case
        // starts its own.
        manager->clear();
    }

    // Without a sprite the tween only updates its own angle.
    auto free = manager->angle(nullptr, 10, 20, 1);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(free->angle, 15);
}

TEST_F(SpriteTweenFixture, ColourBlendsChannelByChannel) {
    const Float NaN = std::numeric_limits<Float>::quiet_NaN();
    // The scale is not limited to 0..1; each channel is clamped after blending instead. Going from
    // 0x10 to 0 at 1.5 gives 16 - 24 = -8, which ends as 0.
    struct Case {
        uint32_t from, to;
        Float scale;
        uint32_t expected;
    } cases[] = {
        {0xFFFF0000, 0xFF0000FF, 0.5, 0xFF7F007F},  // 127.5 truncated
        {0x00000000, 0xFFFFFFFF, 1.1, 0xFFFFFFFF},  // 280.5 clamped
        {0xFF102030, 0xFF000000, 1.5, 0xFF000000},  // negative clamped
        {0x80FF8040, 0x80FF8040, NaN, 0x00000000},  // NaN gives 0
        {0x11223344, 0x55667788, 0, 0x11223344},   {0x11223344, 0x55667788, 1, 0x55667788},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorTween::blend(c.from, c.to, c.scale).value, c.expected)
            << std::hex << c.from << " " << c.scale;
}

TEST_F(SpriteTweenFixture, ColourDrivesTheSpritesColourAndAlpha) {
    sprite->set_color(0xFF123456);
    auto t = manager->color(sprite, 1, 0x00000000, 0xFFFFFFFF);
    EXPECT_EQ(sprite->color.value, 0xFF123456u);  // untouched until the first update
    manager->update(0.5);
    EXPECT_EQ(t->color.value, 0x7F7F7F7Fu);
    EXPECT_EQ(sprite->color.value, 0x7F7F7F7Fu);
    // The sprite's alpha is the top byte over 255, here 0x7F = 127.
    EXPECT_DOUBLE_EQ(sprite->alpha, 127.0 / 255);
    manager->update(0.5);
    EXPECT_EQ(sprite->color.value, 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(sprite->alpha, 1);

    // A colour without an alpha byte makes the sprite transparent.
    manager->color(sprite, 1, 0xFF0000, 0x00FF00);
    // Both colours have a top byte of 0, so the blended alpha stays 0 at any point of the tween.
    manager->update(0.25);
    EXPECT_DOUBLE_EQ(sprite->alpha, 0);
}

TEST_F(SpriteTweenFixture, DuringTheDelayTheSpriteShowsTheStartValues) {
    VxTweenOptions o;
    o.startDelay = 1;
    manager->color(sprite, 1, 0xFF00FF00, 0xFFFF0000, &o);
    // Only half of the one-second delay has passed, yet the start colour must already be on the
    // sprite.
    manager->update(0.5);
    EXPECT_EQ(sprite->color.value, 0xFF00FF00u);
}

TEST_F(SpriteTweenFixture, IsTweenOfNamesTheAnimatedMember) {
    auto a = manager->angle(sprite, 0, 90, 1);
    auto c = manager->color(sprite, 1, 0xFF000000, 0xFFFFFFFF);
    const String angle = "angle", color = "color", alpha = "alpha";
    EXPECT_TRUE(a->isTweenOf(sprite.get()));
    EXPECT_TRUE(a->isTweenOf(sprite.get(), &angle));
    EXPECT_FALSE(a->isTweenOf(sprite.get(), &color));
    EXPECT_TRUE(c->isTweenOf(sprite.get(), &color));
    EXPECT_FALSE(c->isTweenOf(sprite.get(), &alpha));
    EXPECT_FALSE(c->isTweenOf(makeRef<VxSprite>().get()));
    // Cancelling by member name removes just the colour tween; the angle tween on the same sprite
    // is the one left.
    manager->cancelTweensOf(sprite, {"color"});
    EXPECT_EQ(manager->tweens().size(), 1u);
}

// A sprite class whose sprite part does not start the object, with members of its own.
struct Badge {
    virtual ~Badge() = default;
    Int badge = 0;
};
// Badge comes first and is polymorphic, so the VxSprite part lies at an offset and a pointer to it
// differs from one to the whole object. Matching tweens by raw address without converting would
// miss them.
struct BadgedSprite : Badge, VxSprite {
    VX_PROPERTIES(BadgedSprite)
};
const VxPropertyRegistry& BadgedSprite::staticProperties() {
    // Chains to the sprite's registry and supplies the conversion to the base, which is needed
    // because of that offset. The static is built once, on first use.
    static const VxPropertyRegistry r("BadgedSprite", &VxSprite::staticProperties(),
                                      &vxToParent<BadgedSprite, VxSprite>);
    return r;
}

TEST_F(SpriteTweenFixture, TweensOfASubclassAreFoundByTheObjectItself) {
    auto badged = makeRef<BadgedSprite>();
    manager->angle(badged, 0, 90, 1);
    manager->color(badged, 1, 0xFF000000, 0xFFFFFFFF);
    manager->linearMotion(badged, 0, 0, 10, 10, 1);
    manager->cancelTweensOf(badged);
    EXPECT_TRUE(manager->tweens().empty());
}

}  // namespace
