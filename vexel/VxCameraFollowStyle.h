#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// How a camera follows its target: the deadzone it builds from its size (see
// VxCamera::follow); NO_DEAD_ZONE centres on the target at every update.
enum class VxCameraFollowStyle : Int {
    LOCKON = 0,
    PLATFORMER = 1,
    TOPDOWN = 2,
    TOPDOWN_TIGHT = 3,
    SCREEN_BY_SCREEN = 4,
    NO_DEAD_ZONE = 5,
};

}  // namespace vexel
