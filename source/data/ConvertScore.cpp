#include "source/data/ConvertScore.h"

#include "source/data/Ratings.h"

namespace game {

platform::Int ConvertScore::convertScore(platform::Float noteDiff) {
    const platform::String rating = Ratings::CalculateRating(noteDiff, 166);
    if (rating == "sick") return 350;
    if (rating == "good") return 200;
    if (rating == "shit") return -300;
    return 0;
}

}  // namespace game
