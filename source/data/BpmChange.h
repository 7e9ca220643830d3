#pragma once

#include "platform/core/Types.h"

namespace game {

// One entry of the tempo map: from step stepTime (at songTime ms) on, the tempo is bpm.
struct BpmChange {
    platform::Int stepTime = 0;
    platform::Float songTime = 0;
    platform::Float bpm = 0;
};

}  // namespace game
