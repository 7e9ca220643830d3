/*
 * Creates one particle with a random size and velocity and starts its animation at once. The
 * shared helper dressParticle sets it up between loading the graphic and playing.
 */
#include "source/characters/DeathParticle.h"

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

DeathParticle::DeathParticle(Float x, Float y) : VxSprite(x, y) {
    loadGraphic(Paths::getPath("images/genericParticles.png", "IMAGE", std::nullopt), true, 8, 8);
    // With n from 1 to 20, the value passed on runs from 0.25 to 5 in steps of 0.25.
    const Int n = particleRandom().int_(1, 20);
    dressParticle(*this, n * 0.25, 1.5 * PixelZoom::factor);
    // Drawn in separate statements because C++ doesn't fix the evaluation order of function
    // arguments.
    const Float vx = particleRandom().float_(-100, 100);
    const Float vy = particleRandom().float_(-200, 50);
    velocity->set(vx, vy);
    animation->play(platform::String("particle"));
}

const vexel::VxPropertyRegistry& DeathParticle::staticProperties() {
    static const vexel::VxPropertyRegistry r("DeathParticle", &vexel::VxSprite::staticProperties(),
                                             &vexel::vxToParent<DeathParticle, vexel::VxSprite>);
    return r;
}

}  // namespace game
