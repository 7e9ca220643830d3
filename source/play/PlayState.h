#pragma once

#include "platform/core/Types.h"
#include "vexel/VxState.h"

namespace game {

// The play screen. Menus fill its statics before they switch to a new one.
class PlayState : public vexel::VxState {
public:
    // The chapter number and the difficulty index 0 to 3.
    static inline platform::Int storyWeek = 0;
    static inline platform::Int storyDifficulty = 1;
    static inline bool isStoryMode = false;
    // The menu to return to: "freeplay", "story" or "pigomania".
    static inline platform::String previousState = "freeplay";
    // Pixel-art sprites are cut from grids and scaled by this.
    static inline platform::Float daPixelZoom = 6;
    // The play screen being shown; none outside it.
    static inline PlayState* instance = nullptr;
};

}  // namespace game
