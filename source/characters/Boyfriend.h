#pragma once

#include "source/characters/Character.h"

namespace game {

// The player's character: always on the player's side, keeps its own hold timer, recovers
// from miss and death animations by itself, and knows where the player's particles spawn.
class Boyfriend : public Character {
    VX_PROPERTIES(Boyfriend)
public:
    Boyfriend(Float x, Float y, std::optional<String> character = std::nullopt);

    // Set by the play screen; read only by it.
    Bool stunned = false;
    Float partScale = 1.5;
    Float minPartX = 0;
    Float maxPartX = 0;
    Float minPartY = 0;
    Float maxPartY = 0;

    // A snapshot of the spawn rectangle from the name, position and size.
    void getParticlesLocation();
    void update(Float elapsed) override;
};

}  // namespace game
