#pragma once

#include <functional>
#include <optional>

#include "vexel/group/VxTypedGroup.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxSignal.h"

namespace vexel {

class VxSubState;
class VxState;

// A state class as a value: makes a new instance with no arguments.
using VxStateFactory = std::function<Ref<VxState>()>;
template <class T>
VxStateFactory vxStateClass() {
    return [] { return Ref<VxState>(makeRef<T>()); };
}

// One screen of the game: a group of everything on it that the game root creates,
// updates, draws and destroys as the current state. A state has at most one open
// sub-state, which may have its own; opening and closing are requests carried out at a
// fixed point of the state's next tryUpdate.
class VxState : public VxGroup {
    VX_PROPERTIES(VxState)
public:
    using SubStateSignal = VxTypedSignal<void(VxSubState*)>;

    explicit VxState(Int maxSize = 0);
    ~VxState() override;

    // Keep updating (drawing) this state's members while a sub-state is open.
    Bool persistentUpdate = false;
    Bool persistentDraw = true;
    // Destroy a sub-state when it closes.
    Bool destroySubStates = true;
    // The open sub-state; the state holds it.
    Ref<VxSubState> subState;

    virtual void create();
    // A second request before the reset replaces the first, which is then released
    // without being created (and destroyed, when this state destroys its sub-states).
    virtual void openSubState(const Ref<VxSubState>& subState);
    virtual void closeSubState();
    // Asked by VxG.switchState before a switch is requested; false refuses it.
    virtual Bool switchTo(VxState* nextState);
    virtual void onFocusLost();
    virtual void onFocus();
    virtual void onResize(Int width, Int height);
    // A new instance of this state's class, for VxG.resetState. States that can be reset
    // override it (a plain state makes a plain state).
    virtual Ref<VxState> newInstance() const;
    // The background of every camera (VxG.cameras.bgColor).
    virtual VxColor get_bgColor();
    virtual VxColor set_bgColor(VxColor value);

    // Carries out the pending sub-state change.
    void resetSubState();
    // Updates this state (unless a sub-state freezes it), carries out a pending sub-state
    // change, then updates the sub-state chain.
    void tryUpdate(Float elapsed);

    // The sub-state that the next reset opens (null when none is asked for).
    const Ref<VxSubState>& get_requestedSubState() const { return _requestedSubState; }

    SubStateSignal& get_subStateOpened();
    SubStateSignal& get_subStateClosed();

    void draw() override;
    void destroy() override;

protected:
    std::optional<SubStateSignal> _subStateOpened;
    std::optional<SubStateSignal> _subStateClosed;

private:
    Ref<VxSubState> _requestedSubState;
    // An open or close waits for the next tryUpdate.
    Bool _requestSubStateReset = false;

    void dropRequest(Ref<VxSubState> request);
};

}  // namespace vexel
