#pragma once

#include "vexel/VxTypes.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxGamepad;

// Pointer values of a pad; 0 on models whose mapping has no pointer.
class VxGamepadPointerValueList {
public:
    VX_PROPERTIES_ROOT(VxGamepadPointerValueList)

    explicit VxGamepadPointerValueList(VxGamepad* gamepad) : gamepad(gamepad) {}

    VxGamepad* gamepad;

    Bool get_isSupported() const;
    Float get_X() const;
    Float get_Y() const;
    Float getAxis(Int id) const;
};

}  // namespace vexel
