#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// Halts the game loop: while paused a frame does nothing, unless a single step was
// requested or a state switch is pending.
class VCRFrontEnd : public RefCounted {
public:
    Bool paused = false;
    Bool stepRequested = false;

    // Shows the system cursor while paused when the mouse draws its own.
    void pause();
    void resume();
};

}  // namespace vexel
