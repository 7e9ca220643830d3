/*
 * Checks the health icons: which picture is loaded, how a beat makes the icon pop and tilt, and
 * how it eases back to rest. bump() sets scale and angle at once, and later update() calls move
 * them towards the targets stored as named lerps, which findLerp exposes. Picture widths are
 * chosen so that the loaded width shows which file was used. The easing is also covered as text,
 * through a small statement format that is written, parsed and evaluated. Several cases depend on
 * the beat number being odd or even and on the character's name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CharacterFixture.h"

#include "source/characters/HealthIcon.h"
#include "source/characters/IconLerpStatement.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"

using namespace game;

namespace {

// Adds icon pictures to the character fixture. The fallback picture is 2 × 150 = 300 wide and the
// "bf" and "skelly" ones 3 × 150 = 450, so a width of 300 means the fallback was used.
class IconTest : public CharacterFixture {
protected:
    void SetUp() override {
        // Runs first because it creates the library that image() adds to.
        CharacterFixture::SetUp();
        image("assets/images/icons/icon-none.png", 2, 150, 150);
        image("assets/images/icons/icon-bf.png", 3, 150, 150);
        image("assets/images/icons/icon-skelly.png", 3, 150, 150);
        image("assets/images/icons/icon-warden.png", 1, 250, 150);
    }
    static Float angleAfter(Float start, Float target, Float e, Int rate) {
        // One easing step: the remaining distance shrinks by e × rate. From 15 to 0 at rate 11
        // over 1/120 s this gives 15 × (1 - 0.09167) = 13.625. The clamp makes a long frame land
        // on the target instead of overshooting it.
        return target + (start - target) * std::clamp<Float>(1 - e * rate, 0, 1);
    }
};

}  // namespace

TEST_F(IconTest, ANewIconEasesItsAngleAndScaleBack) {
    auto iconRef = platform::makeRef<HealthIcon>();
    HealthIcon& icon = *iconRef;
    EXPECT_EQ(icon.curChar, "bf");
    EXPECT_FALSE(icon.isPlayer);
    EXPECT_FALSE(icon.antialiasing);
    EXPECT_EQ(icon.scrollFactor->x, 0);
    EXPECT_EQ(icon.frameWidth, 150);
    // Asserted before the lines below dereference the result, as findLerp returns null for a key
    // that has no lerp, such as "toAdd.x" here.
    ASSERT_TRUE(icon.findLerp("angle"));
    EXPECT_EQ(icon.findLerp("angle")->rate, 11);
    EXPECT_EQ(icon.findLerp("scale.x")->target, 1);
    EXPECT_EQ(icon.findLerp("scale.y")->rate, 9);
    EXPECT_FALSE(icon.findLerp("toAdd.x"));

    // Beat 3 only pops; beat 4 pops and tilts, then both ease back.
    icon.bump(3);
    EXPECT_DOUBLE_EQ(icon.scale->x, 1.1);
    EXPECT_EQ(icon.angle, 0);
    icon.bump(4);
    EXPECT_EQ(icon.angle, 15);
    icon.update(1.0 / 120);
    EXPECT_NEAR(icon.angle, angleAfter(15, 0, 1.0 / 120, 11), 1e-9);
    // The same step serves for the scale: 1 + 0.1 × (1 - 9/120) = 1.0925.
    EXPECT_NEAR(icon.scale->x, angleAfter(1.1, 1, 1.0 / 120, 9), 1e-9);
    icon.update(0.5);  // 0.5 × 11 ≥ 1: exactly on target
    EXPECT_EQ(icon.angle, 0);
    EXPECT_EQ(icon.scale->x, 1);

    auto playerRef = platform::makeRef<HealthIcon>("bf", true);

    HealthIcon& player = *playerRef;
    // The player's icon faces the other way, so the same beat tilts it by -15 instead of 15.
    player.bump(4);
    EXPECT_EQ(player.angle, -15);
}

TEST_F(IconTest, PicturesFallBackToTheCharacterThenToNone) {
    auto ownRef = platform::makeRef<HealthIcon>("skelly", false, "nothing-here");
    HealthIcon& own = *ownRef;
    // 450 is the width of the skelly picture, reached after the requested icon name was not found.
    EXPECT_EQ(own.get_pixels()->get_width(), 450);
    auto noneRef = platform::makeRef<HealthIcon>("nobody", false, "nothing-either");
    HealthIcon& none = *noneRef;
    EXPECT_EQ(none.get_pixels()->get_width(), 300);
    // A name that could leave the asset folders is not tried.
    auto hostileRef = platform::makeRef<HealthIcon>("../../secret", false, "../bf");
    HealthIcon& hostile = *hostileRef;
    EXPECT_EQ(hostile.get_pixels()->get_width(), 300);
    // Frame 2 of a two-frame picture settles on frame 1.
    none.animation->set_frameIndex(1);
    EXPECT_EQ(none.animation->frameIndex, 1);

    auto wardenRef = platform::makeRef<HealthIcon>("warden", true);

    HealthIcon& warden = *wardenRef;
    // A picture 250 wide is taken as one whole frame and not cut into pieces of 150.
    EXPECT_EQ(warden.frameWidth, 250);
    EXPECT_EQ(warden.toAdd->x, 30);
    EXPECT_EQ(warden.toAdd->y, -10);
    // The offset starts at 30 but its lerp aims for -30, so this icon slides sideways after it is
    // built.
    EXPECT_EQ(warden.findLerp("toAdd.x")->target, -30);
}

TEST_F(IconTest, BumpsFollowTheNameTable) {
    auto pillagerRef = platform::makeRef<HealthIcon>("pillager");
    HealthIcon& pillager = *pillagerRef;
    pillager.bump(-1);
    EXPECT_DOUBLE_EQ(pillager.scale->x, 1.1);
    EXPECT_EQ(pillager.angle, 0);  // -1 % 2 is -1, not 1
    // This character tilts on odd beats, unlike the default icon, which tilts at 4 and stays level
    // at 3.
    pillager.bump(1);
    EXPECT_EQ(pillager.angle, 15);

    auto portalRef = platform::makeRef<HealthIcon>("bf portal");

    HealthIcon& portal = *portalRef;
    // Odd beats do nothing for this character, not even the pop, so the scale is still 1 after two
    // of them.
    portal.bump(1);
    portal.bump(3);
    EXPECT_EQ(portal.scale->x, 1);
    portal.bump(2);
    EXPECT_EQ(portal.angle, 15);

    auto witherRef = platform::makeRef<HealthIcon>("wither-skelly", true);

    HealthIcon& wither = *witherRef;
    wither.bump(2);
    EXPECT_EQ(wither.angle, -10);
    EXPECT_EQ(wither.toAdd->x, -15);
    // The resting angle is not 0 here: after the kick to -10 the icon eases back to a lean of -5.
    EXPECT_EQ(wither.findLerp("angle")->target, -5);
}

TEST_F(IconTest, IconsSitBesideTheirTrackedSprite) {
    auto iconRef = platform::makeRef<HealthIcon>();
    HealthIcon& icon = *iconRef;
    auto bar = platform::makeRef<vexel::VxSprite>(100, 200);
    bar->makeGraphic(50, 10);
    icon.sprTracker = bar;
    // With no time passed the easing factor is 1 and nothing eases, so only the placement beside
    // the tracked sprite is measured.
    icon.update(0);
    EXPECT_DOUBLE_EQ(icon.x, 100 + 50 + 10 - icon.width + icon.ogWidth);
    EXPECT_DOUBLE_EQ(icon.y, 200 - 30);

    auto freeRef = platform::makeRef<HealthIcon>();

    HealthIcon& free = *freeRef;
    // Without a tracked sprite the icon takes its x from ogPos.
    free.ogPos->set(300, 40);
    free.update(0);
    EXPECT_DOUBLE_EQ(free.x, 300);
}

TEST(IconLerpStatement, OnlyTheOneStatementFormRuns) {
    String s;
    IconLerpStatement::write(s, "scale.x", 1.5, 0.075);
    IconLerpStatement::Parsed p;
    ASSERT_TRUE(IconLerpStatement::parse(s, p));
    EXPECT_EQ(p.property, IconLerpStatement::Property::SCALE_X);
    EXPECT_EQ(p.target, 1.5);
    EXPECT_EQ(p.factor, 0.075);
    // The distance from the target is 2.5 - 1.5 = 1, of which 1 - 0.075 = 0.925 remains, giving
    // 2.425.
    EXPECT_DOUBLE_EQ(IconLerpStatement::evaluate(p, 2.5), 1.5 + 1.0 * 0.925);

    // In order: a property that is not on the list, a different property read back than written, a
    // call in place of a number, text after the statement, a number too large for a double, and
    // empty text.
    const char* refused[] = {
        "daIcon.x = VxMath.lerp(0, daIcon.x, CoolUtil.boundTo(1 - (0.1), 0, 1));",
        "daIcon.angle = VxMath.lerp(0, daIcon.scale.x, CoolUtil.boundTo(1 - (0.1), 0, 1));",
        "daIcon.angle = VxMath.lerp(Sys.exit(0), daIcon.angle, CoolUtil.boundTo(1 - (0.1), 0, 1));",
        "daIcon.angle = VxMath.lerp(0, daIcon.angle, CoolUtil.boundTo(1 - (0.1), 0, 1)); trace(1);",
        "daIcon.angle = VxMath.lerp(1e400, daIcon.angle, CoolUtil.boundTo(1 - (0.1), 0, 1));",
        "",
    };
    for (const char* text : refused) EXPECT_FALSE(IconLerpStatement::parse(text, p)) << text;
    // Spacing is free and numbers may carry a sign or an exponent; the rest of the form still has
    // to match.
    EXPECT_TRUE(IconLerpStatement::parse(
        "  daIcon.toAdd.y=VxMath.lerp(-1.5e-3,daIcon.toAdd.y,CoolUtil.boundTo(1-(+2),0,1));  ", p));
    EXPECT_EQ(p.target, -1.5e-3);
}

TEST_F(IconTest, AnUnknownEasingKeyIsIgnoredWithOneTrace) {
    auto iconRef = platform::makeRef<HealthIcon>();
    HealthIcon& icon = *iconRef;
    // setLerp accepts the unknown key; it is the updates that skip it and report it.
    icon.setLerp("x", 500, 9);
    icon.update(0.01);
    icon.update(0.01);
    EXPECT_LT(icon.x, 200);
    int lines = 0;
    for (const auto& t : traces) lines += t.find("\"x\"") != std::string::npos;
    // Two updates ran but only one line mentions the key, so the report is not repeated each
    // frame.
    EXPECT_EQ(lines, 1);
}

TEST_F(IconTest, ReloadingStopsTheIconsTweensAndAFreshIconKeepsOthers) {
    auto iconRef = platform::makeRef<HealthIcon>();
    // The icon is not added to a state and its update() is not called here, so any change of angle
    // comes from this tween alone.
    Ref<vexel::VarTween> turn = vexel::VxTween::tween(iconRef, {{"angle", 90}}, 1);
    engine.frame(100);
    const Float turned = iconRef->angle;
    EXPECT_GT(turned, 0);
    // A new icon (even of the same character) leaves the running tween alone.
    auto other = platform::makeRef<HealthIcon>();
    engine.frame(100);
    EXPECT_GT(iconRef->angle, turned);

    iconRef->reloadIcon("skelly", false, "skelly");
    // Reloading has to cancel the tween, otherwise it would go on writing the angle after the new
    // character's values were set.
    EXPECT_FALSE(turn->active);
    const Float stopped = iconRef->angle;
    engine.frame(100);
    EXPECT_EQ(iconRef->angle, stopped);
    EXPECT_EQ(iconRef->findLerp("angle")->target, 10);
}
