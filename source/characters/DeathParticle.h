#pragma once

#include "vexel/VxSprite.h"

namespace game {

// A plain burst particle: random speed, mirroring, size, parallax and velocity; its
// eight-frame animation plays once and it keeps its last frame until its owner removes it.
class DeathParticle : public vexel::VxSprite {
    VX_PROPERTIES(DeathParticle)
public:
    DeathParticle(platform::Float x, platform::Float y);
};

}  // namespace game
