#pragma once

#include "platform/core/Types.h"
#include "source/play/JudgeResult.h"

namespace game {

// The judge's rules of a press against the chart: whether a note can still be hit at a song
// position, and the judgement of a hit at a song time. It sees only times, so it is used (and
// tested) without a screen.
class HitJudge {
public:
    // A press at `position` may hit a note from safeZone × earlyHitMult before its time until
    // safeZone after it (both open).
    static bool hittable(platform::Float noteTime, platform::Float position, platform::Float earlyHitMult,
                         platform::Float safeZone) {
        return noteTime > position - safeZone && noteTime < position + safeZone * earlyHitMult;
    }
    // The judgement of a hit at the song time `at` of the note at `noteTime`.
    static JudgeResult judge(Note* note, platform::Float noteTime, platform::Float at);
};

}  // namespace game
