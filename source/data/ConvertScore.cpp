/*
 * Passes a fixed 166 to Ratings::judge, not the adjustable window in Conductor, and maps the
 * returned rating to points.
 */
#include "source/data/ConvertScore.h"

#include "source/data/Ratings.h"

namespace game {

platform::Int ConvertScore::convertScore(platform::Float noteDiff) {
    switch (Ratings::judge(noteDiff, 166)) {
        case Rating::SICK: return 350;
        case Rating::GOOD: return 200;
        case Rating::SHIT: return -300;
        case Rating::BAD:
        case Rating::MISS: break;
    }
    return 0;
}

}  // namespace game
