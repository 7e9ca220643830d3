/*
 * Checks how the player character and the death character pick their animations, offsets and
 * particle areas. The cases build a character over atlases registered by the fixture, play an
 * animation, let it run out through finish, then give the character a short update and read the
 * current animation back through playing. Atlases are registered ahead of the characters that need
 * them.
 */
#include <gtest/gtest.h>

#include "CharacterFixture.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/DeadCharacter.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"

using namespace game;

namespace {

String playing(const vexel::VxSprite& s) {
    const vexel::VxAnimation* a = s.animation->get_curAnim();
    return a && a->name ? *a->name : String();
}

// Advances only the animation controller, not the character, so the reaction to a finished
// animation shows up at the next update call. The cap of 200 steps of 0.05 s stops after 10
// seconds, so a looping animation cannot hang the test.
void finish(vexel::VxSprite& s) {
    for (int i = 0; i < 200 && s.animation->get_curAnim() && !s.animation->get_curAnim()->finished; ++i)
        s.animation->update(0.05);
}

}  // namespace

TEST_F(CharacterFixture, ThePlayerRecoversFromMissesAndDeathsByItself) {
    rosterAtlas("bf");
    auto bfRef = platform::makeRef<Boyfriend>(770, 450, std::nullopt);
    Boyfriend& bf = *bfRef;
    EXPECT_EQ(bf.curCharacter, "bf");
    EXPECT_FALSE(bf.flipX);
    EXPECT_TRUE(bf.isPlayer);

    bf.playAnim("singLEFT");
    bf.update(0.1);
    bf.update(0.1);
    EXPECT_NEAR(bf.holdTimer, 0.2, 1e-12);
    bf.playAnim("idle");
    bf.update(0.01);
    EXPECT_EQ(bf.holdTimer, 0);

    // The miss has to end first; a tiny update afterwards is enough to bring back idle.
    bf.playAnim("singUPmiss");
    finish(bf);
    bf.update(0.001);
    EXPECT_EQ(playing(bf), "idle");
    bf.playAnim("firstDeath");
    // An unfinished firstDeath is left alone; deathLoop follows only once it has run out.
    bf.update(0.001);
    EXPECT_EQ(playing(bf), "firstDeath");
    finish(bf);
    bf.update(0.001);
    EXPECT_EQ(playing(bf), "deathLoop");

    // In debug mode the finished miss stays current, where the same steps above led to idle.
    bf.debugMode = true;
    bf.playAnim("singUPmiss");
    finish(bf);
    bf.update(0.001);
    EXPECT_EQ(playing(bf), "singUPmiss");
}

TEST_F(CharacterFixture, ParticleAreasFollowTheName) {
    rosterAtlas("bf nether");
    auto netherRef = platform::makeRef<Boyfriend>(100, 200, "bf nether");
    Boyfriend& nether = *netherRef;
    nether.getParticlesLocation();
    // With the sprite at (100, 200), the area reaches from 537 to 687 right of x and from 170 to
    // 414 below y.
    EXPECT_EQ(nether.partScale, 0.7);
    EXPECT_EQ(nether.minPartX, 637);
    EXPECT_EQ(nether.maxPartX, 787);
    EXPECT_EQ(nether.minPartY, 370);
    EXPECT_EQ(nether.maxPartY, 614);

    rosterAtlas("bf-warden");
    auto wardenRef = platform::makeRef<Boyfriend>(0, 0, "bf-warden");
    Boyfriend& warden = *wardenRef;
    warden.getParticlesLocation();
    const Float before = warden.minPartX;
    EXPECT_EQ(warden.partScale, 1);
    // The new suffix takes effect when the area is computed again, which changes both the scale
    // and the left edge.
    warden.altDanceAnim = "-ALT";
    warden.getParticlesLocation();
    EXPECT_EQ(warden.partScale, 0.6);
    EXPECT_NE(warden.minPartX, before);

    rosterAtlas("bf");
    auto bfRef = platform::makeRef<Boyfriend>(10, 20, "bf");
    Boyfriend& bf = *bfRef;
    bf.getParticlesLocation();
    EXPECT_EQ(bf.partScale, 1.5);
    EXPECT_DOUBLE_EQ(bf.maxPartX - bf.minPartX, bf.width * 0.5);
    EXPECT_DOUBLE_EQ(bf.maxPartY - bf.minPartY, bf.height * 0.5);
    // The area's size follows width and height, but its horizontal centre follows frameWidth.
    EXPECT_DOUBLE_EQ((bf.maxPartX + bf.minPartX) / 2, bf.x + bf.frameWidth / 2.0);
}

TEST_F(CharacterFixture, TheDeathCharacterTakesItsRowByExactName) {
    atlas("death/bfTerravoxDies.png", "shared", {{"bfTerravoxDies.png Dies", 3}});
    atlas("death/bastion death", "", {{"bastion death idle", 3}});
    atlas("characters/bfPixelsDEAD", "", {{"BF Dies pixel", 3}});

    auto fallbackRef = platform::makeRef<DeadCharacter>(0, 0, std::nullopt);

    DeadCharacter& fallback = *fallbackRef;
    EXPECT_EQ(playing(fallback), "dead");
    EXPECT_TRUE(fallback.animOffsets.empty());
    EXPECT_DOUBLE_EQ(fallback.scale->x, 5);  // 8-pixel frames drawn 40 wide
    auto pngRef = platform::makeRef<DeadCharacter>(0, 0, "bf-PNG");
    DeadCharacter& png = *pngRef;
    EXPECT_EQ(png.offset->x, 100);
    EXPECT_EQ(png.offset->y, -70);
    // Matching is case-sensitive: this name misses the row that gave bf-PNG its offset of 100.
    auto caseDiffersRef = platform::makeRef<DeadCharacter>(0, 0, "BF-PNG");
    DeadCharacter& caseDiffers = *caseDiffersRef;
    EXPECT_EQ(caseDiffers.offset->x, 0);

    auto bastionRef = platform::makeRef<DeadCharacter>(0, 0, "bf bastion");

    DeadCharacter& bastion = *bastionRef;
    EXPECT_EQ(playing(bastion), "dead-ALT");
    auto pixelRef = platform::makeRef<DeadCharacter>(0, 0, "bf-pixel");
    DeadCharacter& pixel = *pixelRef;
    EXPECT_EQ(playing(pixel), "");
    EXPECT_TRUE(pixel.flipX);

    // Playing a different name drops the earlier x offset of 100 instead of keeping it.
    png.playAnim("dead-unknown");
    EXPECT_EQ(png.offset->x, 0);
}
