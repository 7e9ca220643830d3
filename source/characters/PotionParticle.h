#pragma once

#include "vexel/VxSprite.h"

namespace game {

// A coloured particle that bursts out of the player while a potion effect lasts: random
// tint variation, speed, mirroring, size, parallax and velocity, an eight-frame animation
// played once, then it kills itself (its owner may reuse it through setupParticle).
class PotionParticle : public vexel::VxSprite {
    VX_PROPERTIES(PotionParticle)
public:
    PotionParticle(platform::Float x, platform::Float y, platform::Int color, platform::Float sizeFactor);
    // Brings the particle back at x, y as a new one, with the same random draws in the same
    // order; a particle that had its graphic keeps it, so this allocates nothing.
    void setupParticle(platform::Float x, platform::Float y, platform::Int color, platform::Float sizeFactor);
    void update(platform::Float elapsed) override;
};

}  // namespace game
