#pragma once

#include "vexel/VxState.h"

namespace vexel {

// The engine's start-up splash state, shown first when the game is not told to skip it.
// The logo animation comes with the renderer; until then the splash hands over to the
// next state at its first update.
class VxSplash : public VxState {
public:
    // The state started when the splash ends; empty at start.
    static inline VxStateFactory nextState;
    static inline Bool muted = false;

    void update(Float elapsed) override;

private:
    Bool _done = false;
    void onComplete();
};

}  // namespace vexel
