#pragma once

#include <vector>

#include "platform/core/Types.h"

namespace game {

class Character;

// The per-name part of a character's construction: atlas, animations, offsets, size and
// presentation settings. A name the roster does not know does nothing and returns false.
class CharacterRoster {
public:
    static bool apply(Character& character);
    // Every name the roster knows, in table order.
    static const std::vector<platform::String>& names();

    // What an entry loads: its atlas, library and each animation's frame-name prefix (and
    // the highest frame number it asks for, -1 for animations added by prefix alone). Asset
    // checks and fixtures read it.
    struct AnimationInfo {
        platform::String name;
        platform::String prefix;
        platform::Int highestIndex = -1;
        platform::Float fps = 24;
        bool looped = false;
    };
    struct Info {
        platform::String atlas;
        platform::String library;
        std::vector<AnimationInfo> animations;
        // The skin of the splashes of the character's hits.
        platform::String splashSkin;
    };
    static bool describe(const platform::String& name, Info& out);
};

}  // namespace game
