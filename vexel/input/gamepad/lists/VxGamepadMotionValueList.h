#pragma once

#include "vexel/VxTypes.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxGamepad;

// Tilt values of a pad; 0 on models whose mapping has no motion.
class VxGamepadMotionValueList {
public:
    VX_PROPERTIES_ROOT(VxGamepadMotionValueList)

    explicit VxGamepadMotionValueList(VxGamepad* gamepad) : gamepad(gamepad) {}

    VxGamepad* gamepad;

    Bool get_isSupported() const;
    Float get_TILT_PITCH() const;
    Float get_TILT_ROLL() const;
    Float getAxis(Int id) const;
};

}  // namespace vexel
