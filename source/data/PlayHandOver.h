#pragma once

#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "source/data/Ratings.h"
#include "source/data/Song.h"

namespace game {

// What the menus hand to the next play and what one play hands to the next: the chart, the
// story state, the counters and the screen that started the song. The game owns one record,
// `game`; a menu fills it and starts the play screen, whose context carries it, and one song
// of a chapter fills it for the next. The play screen's statics of the same names (SONG,
// isStoryMode, storyWeek, …, combo, misses) are views of its fields for the menus and the
// members by name, and the rooms below the play screen (notes, characters, the loading
// screen, the debug page) read it here.
struct PlayHandOver {
    // [SECTION] The chart and the story
    // The chart being played; the chart editor edits this record itself.
    platform::Ref<Song> song;
    platform::Bool isStoryMode = false;
    platform::Int storyWeek = 0;
    // The chapter's songs still to play; the song ending takes its own off.
    std::vector<platform::String> storyPlaylist;
    platform::Int storyDifficulty = 1;
    // The chapter's score so far.
    platform::Int campaignScore = 0;
    platform::Bool seenCutscene = false;

    // [SECTION] Where the song was started
    // The menu that started the song: "freeplay", "story" or "pigomania".
    platform::String previousState = "freeplay";
    platform::Bool chartingMode = false;
    platform::Bool offsetTesting = false;

    // [SECTION] The counters of the play
    // The combo and the rating counts, reset by each play screen's create.
    RatingCounts counts;
    platform::Bool botPlay = false;
    platform::Bool botPlayWasUsed = false;

    // Back to the start values.
    void reset() { *this = PlayHandOver(); }

    // The game's record: set to its start values by the entry point before the first state.
    static PlayHandOver game;
};

}  // namespace game
