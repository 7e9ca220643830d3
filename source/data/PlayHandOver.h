#pragma once

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "source/data/Song.h"

namespace game {

// What the menus hand to the next play, kept below the play screen so the rooms that need it
// (notes, characters, the loading screen) read it here: the chart, the chapter and the
// difficulty. The play screen names them SONG, storyWeek and storyDifficulty (also by name).
struct PlayHandOver {
    static inline platform::Ref<Song> song;
    static inline platform::Int storyWeek = 0;
    static inline platform::Int storyDifficulty = 1;
};

}  // namespace game
