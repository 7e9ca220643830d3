#pragma once

#include "vexel/input/VxInput.h"

namespace vexel {

// One control of a pad (or a virtual stick-direction button), identified by its raw id; it
// also remembers the control's value as last read.
class VxGamepadButton : public VxInput {
public:
    explicit VxGamepadButton(Int rawID) : VxInput(rawID) {}

    // Not cleared by reset: the pad reads it as a stick axis's previous value.
    Float value = 0;
};

}  // namespace vexel
