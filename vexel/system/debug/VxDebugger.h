#pragma once

#include "platform/display/Sprite.h"

namespace vexel {

// The root of the debugger overlay on the platform's display list: an empty sprite that the
// overlay's panels hang from. Nothing in the game makes one.
class VxDebugger : public platform::Sprite {
public:
    VxDebugger() = default;
};

}  // namespace vexel
