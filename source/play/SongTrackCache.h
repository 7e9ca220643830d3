#pragma once

#include "platform/core/Types.h"

namespace game {

// The decoded tracks (Inst, Voices) the asset cache holds for songs. A song keeps its own
// while it is played and restarted; those of other songs go when it starts, and its own when
// the play screen is left for anything but another play screen, so memory follows the song
// being played, never the songs played before.
class SongTrackCache {
public:
    // Drops every song's tracks except those of `song` (a lower-case song name).
    static void dropAllBut(const platform::String& song);
    // Drops every song's tracks.
    static void dropAll();
};

}  // namespace game
