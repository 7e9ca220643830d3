/*
 * Runs one coloured particle from launch to death. The constructor and any later reuse both go
 * through setupParticle, which resets, tints, dresses and launches the sprite; update then kills
 * it when its animation has finished.
 */
#include "source/characters/PotionParticle.h"

#include "source/characters/ParticleDraws.h"
#include "source/notes/PixelZoom.h"
#include "source/shell/Paths.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/math/VxRandom.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::Float;
using platform::Int;

PotionParticle::PotionParticle(Float x, Float y, Int color, Float sizeFactor) : VxSprite(x, y) {
    setupParticle(x, y, color, sizeFactor);
}

void PotionParticle::setupParticle(Float x_, Float y_, Int color, Float sizeFactor) {
    reset(x_, y_);
    const Float c = particleRandom().float_(0, 100);
    const Float f = particleRandom().float_(0, 0.2);
    // The cast keeps the bits of a negative Int, so -1 becomes 0xFFFFFFFF.
    const vexel::VxColor base(static_cast<uint32_t>(color));
    set_color(c < 50 ? base.getLightened(f) : base.getDarkened(f));
    // Must come before dressParticle, which reads the sprite's width and adds an animation over
    // its eight frames.
    if (!get_graphic())
        loadGraphic(Paths::getPath("images/potionParticles.png", "IMAGE", std::nullopt), true, 8, 8);
    const Int fps = particleRandom().int_(15, 27);
    dressParticle(*this, fps, sizeFactor * PixelZoom::factor);
    const Float vx = particleRandom().float_(-233 * sizeFactor, 233 * sizeFactor);
    // The range leans upwards, as y grows downwards: a sizeFactor of 2 gives -1200 to 334.
    const Float vy = particleRandom().float_(-600 * sizeFactor, 167 * sizeFactor);
    velocity->set(vx, vy);
    // Forced, so a reused particle replays an animation that had already finished.
    animation->play(platform::String("particle"), true);
}

void PotionParticle::update(Float elapsed) {
    if (animation && animation->get_curAnim() && animation->get_curAnim()->finished) kill();
    VxSprite::update(elapsed);
}

const vexel::VxPropertyRegistry& PotionParticle::staticProperties() {
    static const vexel::VxPropertyRegistry r("PotionParticle", &vexel::VxSprite::staticProperties(),
                                             &vexel::vxToParent<PotionParticle, vexel::VxSprite>);
    return r;
}

}  // namespace game
