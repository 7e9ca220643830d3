#pragma once

#include "platform/core/Types.h"

namespace game {

class Note;

// What the vitals hand back to the judge: an arrow the shield could not block is a weighted
// miss of the player at the song time `at`.
class ShieldMiss {
public:
    virtual void unblocked(Note* note, platform::Float at) = 0;

protected:
    ~ShieldMiss() = default;
};

}  // namespace game
