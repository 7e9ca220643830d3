#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "vexel/VxSprite.h"

namespace game {

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::String;

// The player character's death animation, drawn from an atlas of its own and chosen by the
// character name; the play screen shows it in the player's place when the player dies.
class DeadCharacter : public vexel::VxSprite {
    VX_PROPERTIES(DeadCharacter)
public:
    DeadCharacter(Float x, Float y, std::optional<String> character = std::nullopt);

    // The atlas (its key below "images/") and library ("" for none) of a character's death.
    static std::pair<String, String> atlasOf(const String& character);

    std::map<String, std::vector<Float>> animOffsets;

    void addOffset(const String& name, Float x = 0, Float y = 0);
    void playAnim(const String& animName, Bool force = false, Bool reversed = false, Int frame = 0);
};

}  // namespace game
