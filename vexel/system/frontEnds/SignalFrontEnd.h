#pragma once

#include "vexel/VxTypes.h"
#include "vexel/util/VxSignal.h"

namespace vexel {

class VxState;

// The engine-wide signals, dispatched by the game loop at fixed points of start-up, the
// frame, state switches, resizes and focus changes. Created empty with the front-end, in
// this order, and never replaced.
class SignalFrontEnd : public RefCounted {
public:
    VxSignal preStateSwitch;
    VxSignal postStateSwitch;
    VxTypedSignal<void(VxState*)> preStateCreate;
    VxTypedSignal<void(Int, Int)> gameResized;
    VxSignal preGameReset;
    VxSignal postGameReset;
    VxSignal preGameStart;
    VxSignal postGameStart;
    VxSignal preUpdate;
    VxSignal postUpdate;
    VxSignal preDraw;
    VxSignal postDraw;
    VxSignal focusGained;
    VxSignal focusLost;

    const VxSignal& get_stateSwitched() const { return preStateSwitch; }
    const VxSignal& get_gameStarted() const { return postGameStart; }
};

}  // namespace vexel
