#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Types.h"

namespace game {

// The rating of one judged note, best first; MISS is beyond the widest window (no hit). The
// game keeps ratings as this; their names are for the report, the script, the members by
// name and the save.
enum class Rating : uint8_t { SICK, GOOD, BAD, SHIT, MISS };

// The counts of one play that the score line and the rank show.
struct RatingCounts {
    platform::Int combo = 0, misses = 0, sicks = 0, goods = 0, bads = 0, shits = 0;
};

// The rating of a hit and the score line of the play screen's HUD.
class Ratings {
public:
    // "sick", "good", "bad", "shit" or "miss" for a hit diff ms off (the absolute
    // difference). The bands, 45, 90, 135 and 166 ms at the default window, scale with
    // Conductor.timeScale, or with window / 166 when a window is given; a difference on a
    // threshold takes the better rating. Spectator play rates every hit "good".
    static platform::String CalculateRating(platform::Float diff,
                                            std::optional<platform::Float> window = std::nullopt);
    // The same rating as a value.
    static Rating judge(platform::Float diff, std::optional<platform::Float> window = std::nullopt);
    // "sick", "good", "bad", "shit" or "miss".
    static std::string_view name(Rating rating);
    // The rating of one of those names; none for any other text.
    static std::optional<Rating> fromName(std::string_view name);

    // The score line: the notes-per-second line (with "npsDisplay"), score (and the
    // default-window score when the window is not 10 frames), misses, accuracy, combo and
    // the rank text, joined by "\n"; empty in spectator play.
    static platform::String CalculateRanking(platform::Int score, platform::Int scoreDef, platform::Int nps,
                                             platform::Int maxNPS, platform::Float accuracy,
                                             const RatingCounts& counts);
    // The same into out, reusing its storage (the HUD sets it every frame).
    static void CalculateRanking(platform::String& out, platform::Int score, platform::Int scoreDef,
                                 platform::Int nps, platform::Int maxNPS, platform::Float accuracy,
                                 const RatingCounts& counts);

    // The most bytes the score line can take, whatever the numbers and settings (room to
    // reserve for it).
    static platform::Int longestRanking();

    // "N/A" below 0; else the combo label (from the counts) in parentheses and the accuracy word.
    static platform::String GenerateLetterRank(platform::Float accuracy, const RatingCounts& counts);
    static void GenerateLetterRank(platform::String& out, platform::Float accuracy,
                                   const RatingCounts& counts);
};

}  // namespace game
