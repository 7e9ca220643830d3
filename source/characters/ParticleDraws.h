#pragma once

#include "vexel/VxSprite.h"

namespace vexel {
class VxRandom;
}

namespace game {

// The random draws that every particle makes after its graphic, in their order: the two
// mirror coins, then (after the animation is added, or updated on a sprite that has it) the
// size and the parallax.
void dressParticle(vexel::VxSprite& s, platform::Float fps, platform::Float widthFactor);
// The engine's global generator.
vexel::VxRandom& particleRandom();

}  // namespace game
