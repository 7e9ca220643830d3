/*
 * Checks two kinds of particle: one that varies at random, plays its animation once and
 * disappears, and one that runs slowly and stays. The random generator is seeded first, so ranges
 * can be sampled over many particles and two particles can be compared value by value. A finished
 * potion particle can be set up again, and it must then match a new one in its values, its random
 * draws and its lifetime.
 */
#include <gtest/gtest.h>

#include "CharacterFixture.h"
#include "source/characters/DeathParticle.h"
#include "source/characters/PotionParticle.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/math/VxRandom.h"
#include "vexel/util/VxColor.h"

using namespace game;

namespace {

class ParticleTest : public CharacterFixture {
protected:
    void SetUp() override {
        // Runs first because it creates the library that the two pictures, of eight 8 × 8 frames
        // each, are added to.
        CharacterFixture::SetUp();
        image("assets/images/potionParticles.png", 8);
        image("assets/images/genericParticles.png", 8);
    }
};

}  // namespace

TEST_F(ParticleTest, PotionParticlesVaryWithinTheirRangesAndEndThemselves) {
    vexel::VxG::random->set_initialSeed(1234);
    // The low marks start high and the high marks start low, so the first particle replaces them.
    Float lowRate = 100, highRate = 0, narrow = 1000, wide = 0;
    for (int i = 0; i < 400; ++i) {
        auto pRef = platform::makeRef<PotionParticle>(0, 0, static_cast<Int>(0xFF3366CCu), 1);
        PotionParticle& p = *pRef;
        const Float rate = p.animation->get_curAnim()->frameRate;
        lowRate = std::min(lowRate, rate);
        highRate = std::max(highRate, rate);
        narrow = std::min(narrow, p.frameWidth * p.scale->x);
        wide = std::max(wide, p.frameWidth * p.scale->x);
        EXPECT_GE(p.scrollFactor->x, 0.8);
        EXPECT_LE(p.scrollFactor->x, 1.1);
        EXPECT_LE(std::abs(p.velocity->x), 233);
        EXPECT_GE(p.velocity->y, -600);
        EXPECT_LE(p.velocity->y, 167);
    }
    EXPECT_EQ(lowRate, 15);
    EXPECT_EQ(highRate, 27);
    // The range is in drawn pixels, frame width times scale. With frames 8 wide, 36 to 48 pixels
    // means a scale of 4.5 to 6.
    EXPECT_GE(narrow, 36);
    EXPECT_LE(wide, 48);

    // A seeded run gives the same particle twice.
    vexel::VxG::random->set_initialSeed(99);
    auto aRef = platform::makeRef<PotionParticle>(0, 0, 0x7F808080, 1);
    PotionParticle& a = *aRef;
    // The same seed again right before the second particle, so both start from the same point in
    // the random sequence.
    vexel::VxG::random->set_initialSeed(99);
    auto bRef = platform::makeRef<PotionParticle>(0, 0, 0x7F808080, 1);
    PotionParticle& b = *bRef;
    EXPECT_EQ(a.velocity->x, b.velocity->x);
    EXPECT_EQ(a.color.toInt(), b.color.toInt());
    // Made unsigned before the shift so that a high alpha would not be sign-extended; the top byte
    // is the alpha of 0x7F808080.
    EXPECT_EQ(uint32_t(a.color.toInt()) >> 24, 0x7Fu);  // the alpha survives the tint

    // It is still there in the frame its animation ends and gone after.
    auto pRef = platform::makeRef<PotionParticle>(0, 0, 0xFFFFFFFF, 1);
    PotionParticle& p = *pRef;
    // Eight frames at 15 per second, the slowest rate, take about 0.53 s, well within the 2 s this
    // loop allows.
    for (int i = 0; i < 200 && !p.animation->get_curAnim()->finished; ++i) p.update(0.01);
    EXPECT_TRUE(p.exists);
    p.update(0.01);
    EXPECT_FALSE(p.exists);
    EXPECT_FALSE(p.alive);

    // A last argument of 0 switches the spread off: the particle does not move, and its scale is 1
    // rather than 0.
    auto stillRef = platform::makeRef<PotionParticle>(0, 0, 0xFF000000, 0);

    PotionParticle& still = *stillRef;
    EXPECT_EQ(still.scale->x, 1);
    EXPECT_EQ(still.velocity->x, 0);
    EXPECT_EQ(still.velocity->y, 0);
}

TEST_F(ParticleTest, AReusedPotionParticleIsTheParticleANewOneWouldBe) {
    // Several seeds, so the reused one changes its mirrors, rate and size both ways.
    for (int seed : {3, 17, 42, 1001}) {
        SCOPED_TRACE(seed);
        vexel::VxG::random->set_initialSeed(5);
        // Position, colour and size all differ from those used below, so a value that
        // setupParticle forgot to reset would show up in the comparison.
        auto usedRef = platform::makeRef<PotionParticle>(40, -20, 0xFF00FF00, 1.5);
        PotionParticle& used = *usedRef;
        // Plays the particle to its end, because reuse starts from a dead particle with a finished
        // animation.
        for (int i = 0; i < 200 && used.exists; ++i) used.update(0.02);
        ASSERT_FALSE(used.exists);

        vexel::VxG::random->set_initialSeed(seed);
        used.setupParticle(7, 9, static_cast<Int>(0xFF3366CCu), 1);
        // The next number drawn after the setup stands for the generator's state. If reuse drew
        // one number more or fewer than construction, the value drawn after the fresh particle
        // would differ.
        const Float next = vexel::VxG::random->float_(0, 1);
        vexel::VxG::random->set_initialSeed(seed);
        auto freshRef = platform::makeRef<PotionParticle>(7, 9, static_cast<Int>(0xFF3366CCu), 1);
        PotionParticle& fresh = *freshRef;
        // The same draws, in the same order: the runs after it stay the same.
        EXPECT_EQ(vexel::VxG::random->float_(0, 1), next);

        EXPECT_TRUE(used.alive && used.exists);
        EXPECT_EQ(used.x, fresh.x);
        EXPECT_EQ(used.y, fresh.y);
        EXPECT_EQ(used.color.toInt(), fresh.color.toInt());
        EXPECT_EQ(used.velocity->x, fresh.velocity->x);
        EXPECT_EQ(used.velocity->y, fresh.velocity->y);
        EXPECT_EQ(used.scale->x, fresh.scale->x);
        EXPECT_EQ(used.scale->y, fresh.scale->y);
        EXPECT_EQ(used.scrollFactor->x, fresh.scrollFactor->x);
        EXPECT_EQ(used.scrollFactor->y, fresh.scrollFactor->y);
        // The width has to be worked out again for the new scale, or the reused particle would
        // keep its old hitbox.
        EXPECT_EQ(used.width, fresh.width);
        vexel::VxAnimation* a = used.animation->get_curAnim();
        vexel::VxAnimation* b = fresh.animation->get_curAnim();
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->frameRate, b->frameRate);
        EXPECT_EQ(a->flipX, b->flipX);
        EXPECT_EQ(a->flipY, b->flipY);
        // The old animation had run to its end, so reuse has to rewind it and clear the finished
        // flag.
        EXPECT_EQ(a->curFrame, 0);
        EXPECT_FALSE(a->finished);
        // And it plays out and ends in the same frame as the new one.
        int usedFrames = 0, freshFrames = 0;
        // Counts the updates each particle lives for. The limit of 200 ends the loop if one never
        // dies.
        for (; usedFrames < 200 && used.exists; ++usedFrames) used.update(0.01);
        for (; freshFrames < 200 && fresh.exists; ++freshFrames) fresh.update(0.01);
        EXPECT_EQ(usedFrames, freshFrames);
        EXPECT_EQ(used.x, fresh.x);
        EXPECT_EQ(used.y, fresh.y);
    }
}

TEST_F(ParticleTest, DeathParticlesRunSlowlyAndStay) {
    vexel::VxG::random->set_initialSeed(7);
    Float low = 100, high = 0;
    for (int i = 0; i < 400; ++i) {
        auto pRef = platform::makeRef<DeathParticle>(0, 0);
        DeathParticle& p = *pRef;
        const Float rate = p.animation->get_curAnim()->frameRate;
        low = std::min(low, rate);
        high = std::max(high, rate);
        const Float w = p.frameWidth * p.scale->x;
        // At 8 pixels a frame, 54 to 72 pixels means a scale of 6.75 to 9, larger than the potion
        // particles.
        EXPECT_GE(w, 54);
        EXPECT_LE(w, 72);
    }
    EXPECT_EQ(low, 0.25);
    EXPECT_EQ(high, 5);
    auto pRef = platform::makeRef<DeathParticle>(0, 0);
    DeathParticle& p = *pRef;
    // This makes 50 s. Even at the slowest rate, 0.25 frames per second, eight frames take 32 s,
    // so the animation has had time to run through and the particle still exists.
    for (int i = 0; i < 100; ++i) p.update(0.5);
    EXPECT_TRUE(p.exists);
}
