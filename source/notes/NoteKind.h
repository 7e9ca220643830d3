#pragma once

#include "platform/core/Types.h"

namespace game {

// The kinds of note a chart gives by number (the chart and Note::noteType keep the number).
struct NoteKind {
    enum : platform::Int {
        ORDINARY = 0,
        ORDINARY_ALT = 1,
        // A hit counts as a miss and, unless rated "shit", starts the effect.
        POISON = 2,
        WITHER = 3,
        SPECIAL = 5,
        // The themed pair: a "sick" shows the themed splash; a miss of DUO_SECOND makes only the
        // second player react.
        DUO = 7,
        DUO_SECOND = 8,
        ZOLT = 9,
        // A miss makes both players react.
        BOTH = 11,
        COMBO = 12,
        // Arrow notes, which the shield can block.
        ARROW = 13,
        ARROW_TWO = 14,
        ARROW_THREE = 15,
    };
    static constexpr bool isArrow(platform::Int kind) { return kind >= ARROW && kind <= ARROW_THREE; }
    static constexpr bool isHarmful(platform::Int kind) { return kind == POISON || kind == WITHER; }
};

}  // namespace game
