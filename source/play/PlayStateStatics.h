#pragma once

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "source/data/Song.h"

namespace game {

// The play screen's statics that the chart, judgement and score rules read: the current
// chart and the counters of the current song. The play screen keeps them.
class PlayStateStatics {
public:
    // The current chart; none before any song is loaded.
    static inline platform::Ref<Song> SONG;
    // True once spectator play was switched on during the current song.
    static inline bool botPlayWasUsed = false;
    static inline platform::Int misses = 0;
    static inline platform::Int combo = 0;
    static inline platform::Int shits = 0;
    static inline platform::Int bads = 0;
    static inline platform::Int goods = 0;
};

}  // namespace game
