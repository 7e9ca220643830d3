#pragma once

#include <string_view>

#include "platform/core/Types.h"
#include "source/data/Ratings.h"

namespace game {

// The classic health's rules of one play (0 to 2, on the health bar): what a hit, a rated
// note head and an opponent's note change. It sees only ratings and values, so it is used
// (and tested) without a screen; the health itself is the vitals'.
class HealthRules {
public:
    // What a hit of the note type adds before its rating (ordinary notes only, held pieces too).
    static platform::Float typeGain(platform::Int noteType);
    // The change of a rated note head that is not harmful: "sick" and "good" heal while the
    // health is below 2 (a song with entity ratings heals a little, unbounded), "shit" costs
    // 0.01 while damage is on.
    static platform::Float ratingChange(Rating rating, platform::Float health, platform::Bool entityRatings,
                                        platform::Bool canTakeDamage);
    // The health after one opponent note: the difficulty's drain, then the singer's, each
    // leaving at least 0.001.
    static platform::Float afterOpponentNote(platform::Float health, platform::Int difficulty,
                                             std::string_view character);
};

}  // namespace game
