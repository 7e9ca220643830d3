#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// A widget that takes pointer input. While skipButtonUpdate is true it skips its button
// update, so the pointer has no effect on it (a container suppresses its widgets so while a
// drop-down menu is open).
class IVxUIClickable {
public:
    virtual ~IVxUIClickable() = default;

    virtual Bool get_skipButtonUpdate() = 0;
    virtual Bool set_skipButtonUpdate(Bool value) = 0;
};

}  // namespace vexel
