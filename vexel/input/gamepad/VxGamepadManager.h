#pragma once

#include "vexel/input/IVxInputManager.h"

namespace vexel {

// The gamepad manager (VxG.gamepads). The controller layer comes with the gamepad support;
// until then it finds no pads.
class VxGamepadManager : public IVxInputManager {
public:
    // The number of connected pads.
    Int get_numActiveGamepads() const { return 0; }

    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override {}
};

}  // namespace vexel
