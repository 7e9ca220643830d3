#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// Device ids that stand where a real id (a gamepad id, a Steam controller handle, 0 or more)
// may go.
struct VxInputDeviceID {
    static constexpr Int ALL = -1;
    static constexpr Int FIRST_ACTIVE = -2;
    static constexpr Int NONE = -3;
};

}  // namespace vexel
