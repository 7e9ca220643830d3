#pragma once

#include <map>
#include <string_view>

#include "platform/core/Types.h"

namespace game {

// The best score of every song and chapter at every difficulty, kept in the save under
// "songScores". Nothing is stored while spectator play is on or after it was used in the
// current song.
class Highscore {
public:
    // Key to score; replaced by the saved map on load.
    static inline std::map<platform::String, platform::Int, std::less<>> songScores;

    // The song name with the difficulty's suffix: 0 "-peaceful", 2 "-hardcore", 3
    // "-ultrahardcore", any other none.
    static platform::String formatSong(std::string_view song, platform::Int diff);
    // Stores the score when it beats the stored one (or none is stored); a score below zero
    // is never stored.
    // botPlayUsed: the automatic player played some of the song (the play hands it over);
    // like spectator play, it refuses the save.
    static void saveScore(std::string_view song, platform::Int score = 0, platform::Int diff = 0,
                          bool botPlayUsed = false);
    static void saveWeekScore(platform::Int week = 1, platform::Int score = 0, platform::Int diff = 0,
                              bool botPlayUsed = false);
    // Stores unconditionally and flushes the save in the background.
    static void setScore(const platform::String& song, platform::Int score);
    // The stored score; a song with none gets a 0 entry (and the save is flushed).
    static platform::Int getScore(std::string_view song, platform::Int diff);
    // The stored score or 0; creates nothing.
    static platform::Int getWeekScore(platform::Int week, platform::Int diff);
    // Takes the saved map when the save holds one. A value that is no text-to-integer map
    // gives an empty map; entries that are not integers are left out (one trace each time).
    static void load();
};

}  // namespace game
