#include "source/play/HitJudge.h"

#include <cmath>

#include "source/play/HitTiming.h"

namespace game {

bool HitJudge::hittable(platform::Float noteTime, platform::Float position, platform::Float earlyHitMult,
                        platform::Float safeZone) {
    return noteTime > position - safeZone && noteTime < position + safeZone * earlyHitMult;
}

JudgeResult HitJudge::judge(Note* note, platform::Float noteTime, platform::Float at) {
    const platform::Float offset = hitDiffMs(noteTime, at);
    return {note, offset, Ratings::judge(std::abs(offset))};
}

}  // namespace game
