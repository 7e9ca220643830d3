#pragma once

#include <string_view>

#include "platform/core/Types.h"

namespace game {

// The free-play song list. What other screens read of it before the screen itself exists:
// the health style chosen there and the songs' now-playing titles.
class FreeplayState {
public:
    // The themed heart display was chosen for free-play songs.
    static inline bool useTerravoxHealth = false;

    // "<title> - <credit>" for the nine song keys of the game (lower-case names), and
    // "something but IDK" for any other key.
    static platform::String getSongPlaying(std::string_view song);
};

}  // namespace game
