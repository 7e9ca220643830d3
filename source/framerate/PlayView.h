#pragma once

#include <functional>

#include "platform/core/Types.h"

namespace vexel {
class VxState;
}

namespace game {

class Character;
class MusicBeatState;

// What the debug pages read of the play screen. The play screen fills it once; an empty
// entry reads as no screen, 0 or no character.
struct PlayView {
    // The running play screen, or null.
    std::function<MusicBeatState*()> screen;
    // Whether the state is the play screen itself (no subclass).
    std::function<bool(const vexel::VxState&)> isPlayScreen;
    std::function<platform::Int()> mashViolations;
    std::function<platform::Int()> saturation;
    std::function<const Character*()> dad;
    std::function<const Character*()> boyfriend;
    std::function<const Character*()> gf;

    static PlayView& get() {
        static PlayView view;
        return view;
    }
};

}  // namespace game
