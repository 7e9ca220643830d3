#pragma once

#include "platform/core/Types.h"
#include "source/data/Ratings.h"

namespace game {

class Note;

// One judgement the judge hands out: the note, how far off the press was (note time minus
// the judged time, ms) and the rating. Score, health, HUD, singers and the script take it in
// that order; none of them judges again.
struct JudgeResult {
    Note* note = nullptr;
    platform::Float offset = 0;
    Rating rating = Rating::MISS;
};

}  // namespace game
