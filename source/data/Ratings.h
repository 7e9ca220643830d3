#pragma once

#include <optional>

#include "platform/core/Types.h"

namespace game {

// The rating of a hit and the score line of the play screen's HUD.
class Ratings {
public:
    // "sick", "good", "bad", "shit" or "miss" for a hit diff ms off (the absolute
    // difference). The bands, 45, 90, 135 and 166 ms at the default window, scale with
    // Conductor.timeScale, or with window / 166 when a window is given; a difference on a
    // threshold takes the better rating. Spectator play rates every hit "good".
    static platform::String CalculateRating(platform::Float diff,
                                            std::optional<platform::Float> window = std::nullopt);

    // The score line: the notes-per-second line (with "npsDisplay"), score (and the
    // default-window score when the window is not 10 frames), misses, accuracy, combo and
    // the rank text, joined by "\n"; empty in spectator play.
    static platform::String CalculateRanking(platform::Int score, platform::Int scoreDef, platform::Int nps,
                                             platform::Int maxNPS, platform::Float accuracy);
    // The same into out, reusing its storage (the HUD sets it every frame).
    static void CalculateRanking(platform::String& out, platform::Int score, platform::Int scoreDef,
                                 platform::Int nps, platform::Int maxNPS, platform::Float accuracy);

    // "N/A" below 0; else the combo label in parentheses and the accuracy word.
    static platform::String GenerateLetterRank(platform::Float accuracy);
    static void GenerateLetterRank(platform::String& out, platform::Float accuracy);
};

}  // namespace game
