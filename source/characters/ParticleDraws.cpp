/*
 * Gives a particle sprite its random look from the engine's shared generator. The draws come in a
 * fixed sequence, so moving, adding or dropping one changes every later result of a seeded run.
 */
#include "source/characters/ParticleDraws.h"

#include "platform/core/Num.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/math/VxRandom.h"

namespace game {

using platform::Float;
using platform::Int;

vexel::VxRandom& particleRandom() { return *vexel::VxG::random; }

void dressParticle(vexel::VxSprite& s, Float fps, Float widthFactor) {
    static const std::vector<Int> frames{0, 1, 2, 3, 4, 5, 6, 7};
    vexel::VxRandom& rng = particleRandom();
    const bool mirrorX = rng.float_(0, 100) < 50;
    const bool mirrorY = rng.float_(0, 100) < 50;
    // A particle dressed again (reused) keeps its animation and takes the new rate and mirrors.
    if (platform::Ref<vexel::VxAnimation> a = s.animation->getByName("particle")) {
        a->set_frameRate(fps);
        a->flipX = mirrorX;
        a->flipY = mirrorY;
    } else {
        s.animation->add("particle", frames, fps, false, mirrorX, mirrorY);
    }
    s.set_antialiasing(false);
    const Float size = rng.float_(0.75, 1);
    // The height of 0 leaves it to follow the width. A width of 8 with a factor of 6 and a size of
    // 0.75 gives 36.
    s.setGraphicSize(platform::num::toInt(s.width * widthFactor * size), 0);
    // Drawn into locals because C++ does not fix the order in which call arguments are evaluated.
    const Float sx = rng.float_(0.8, 1.1);
    const Float sy = rng.float_(0.8, 1.1);
    s.scrollFactor->set(sx, sy);
}

}  // namespace game
