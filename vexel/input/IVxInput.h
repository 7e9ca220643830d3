#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// The read-only view of one digital input's four states.
class IVxInput {
public:
    virtual ~IVxInput() = default;
    virtual Bool get_justReleased() const = 0;
    virtual Bool get_released() const = 0;
    virtual Bool get_pressed() const = 0;
    virtual Bool get_justPressed() const = 0;
};

}  // namespace vexel
