#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// The state of one Steam digital action: available in the controller's current set, and down.
struct DigitalActionData {
    Bool bActive = false;
    Bool bState = false;
};

}  // namespace vexel
