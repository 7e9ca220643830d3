#pragma once

#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

class VxUIState;
class VxUISubState;

// The tooltip manager of a UI state or sub-state (one of the two is null). The states make
// it, initialise it after their layout has loaded, update it every frame and destroy it.
// No tooltip is registered yet, so its passes have nothing to do.
class VxUITooltipManager : public RefCounted, public IVxDestroyable {
public:
    // Both are back-pointers to the owner, which destroys the manager first.
    VxUITooltipManager(VxUIState* state, VxUISubState* subState) : _state(state), _subState(subState) {}

    void init() {}
    void update(Float) {}
    void destroy() override {
        _state = nullptr;
        _subState = nullptr;
    }

    VxUIState* get_state() const { return _state; }
    VxUISubState* get_subState() const { return _subState; }

private:
    VxUIState* _state;
    VxUISubState* _subState;
};

}  // namespace vexel
