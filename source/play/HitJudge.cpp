/*
 * Rates a hit by the offset's size but returns it signed: positive means an early press.
 */
#include "source/play/HitJudge.h"

#include <cmath>

#include "source/play/HitTiming.h"

namespace game {

JudgeResult HitJudge::judge(Note* note, platform::Float noteTime, platform::Float at) {
    const platform::Float offset = hitDiffMs(noteTime, at);
    return {note, offset, Ratings::judge(std::abs(offset))};
}

}  // namespace game
