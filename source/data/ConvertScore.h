#pragma once

#include "platform/core/Types.h"

namespace game {

class ConvertScore {
public:
    // The points of a hit diff ms off as the default window would rate it: "sick" 350,
    // "good" 200, "bad" 0, "shit" -300, a miss 0 (200 in spectator play).
    static platform::Int convertScore(platform::Float noteDiff);
};

}  // namespace game
