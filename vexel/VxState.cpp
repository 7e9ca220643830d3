/*
 * Runs a state's sub-state life cycle. openSubState and closeSubState only record a wish and raise
 * one shared flag; tryUpdate sees the flag after the state's own update and lets resetSubState
 * close the old sub-state and open the requested one. Updating and drawing then pass down the
 * chain, each state before its sub-state.
 */
#include "vexel/VxState.h"

#include "vexel/VxG.h"
#include "vexel/VxSubState.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxState::VxState(Int maxSize) : VxGroup(maxSize) {}

VxState::~VxState() = default;

void VxState::create() {}

void VxState::openSubState(const Ref<VxSubState>& requested) {
    Ref<VxSubState> replaced = std::move(_requestedSubState);
    _requestedSubState = requested;
    _requestSubStateReset = true;
    if (replaced && replaced != requested) dropRequest(std::move(replaced));
}

// Leaves a pending request in place: the reset moves that request into subState, so the sub-state
// simply closes when there is none and is swapped when there is one.
void VxState::closeSubState() { _requestSubStateReset = true; }

// A request that will never open: it was never created, so nothing of it is shown; this
// state's policy decides whether it is destroyed as a closing sub-state would be.
void VxState::dropRequest(Ref<VxSubState> request) {
    // A sub-state that was created before is left alone, since it may be open or kept for
    // reopening.
    if (!request || request == subState || request->_created) return;
    if (destroySubStates) request->destroy();
}

Bool VxState::switchTo(VxState*) { return true; }

void VxState::onFocusLost() {}
void VxState::onFocus() {}
void VxState::onResize(Int, Int) {}

Ref<VxState> VxState::newInstance() const { return makeRef<VxState>(); }

VxColor VxState::get_bgColor() { return VxG::cameras->get_bgColor(); }
VxColor VxState::set_bgColor(VxColor value) { return VxG::cameras->set_bgColor(value); }

// Made on first use; the reset dispatches only signals that exist.
VxState::SubStateSignal& VxState::get_subStateOpened() {
    if (!_subStateOpened) _subStateOpened.emplace();
    return *_subStateOpened;
}

VxState::SubStateSignal& VxState::get_subStateClosed() {
    if (!_subStateClosed) _subStateClosed.emplace();
    return *_subStateClosed;
}

void VxState::resetSubState() {
    // Held across the callbacks, which may drop the sub-state from anywhere.
    Ref<VxState> self(this);
    if (Ref<VxSubState> closing = subState) {
        if (closing->closeCallback) closing->closeCallback();
        if (_subStateClosed) _subStateClosed->dispatch(closing.get());
        if (destroySubStates) closing->destroy();
    }
    // Taken only after the closing callbacks have run with subState still naming the old one.
    subState = std::move(_requestedSubState);
    _requestedSubState = nullptr;
    if (Ref<VxSubState> opening = subState) {
        if (!persistentUpdate) VxG::inputs->onStateSwitch();
        opening->_parentState = this;
        if (!opening->_created) {
            // Set before create runs and not cleared here, so a sub-state kept with
            // destroySubStates off reopens without a second create.
            opening->_created = true;
            opening->create();
        }
        if (opening->openCallback) opening->openCallback();
        if (_subStateOpened) _subStateOpened->dispatch(opening.get());
    }
}

// A request made inside update is carried out in the same call: the new sub-state is created and
// gets its first tryUpdate with this same elapsed.
void VxState::tryUpdate(Float elapsed) {
    Ref<VxState> self(this);
    if (persistentUpdate || !subState) update(elapsed);
    if (_requestSubStateReset) {
        // Lowered before the reset, so that a request made by one of its callbacks raises it again
        // for the next tryUpdate.
        _requestSubStateReset = false;
        resetSubState();
    }
    if (Ref<VxSubState> open = subState) open->tryUpdate(elapsed);
}

void VxState::draw() {
    if (persistentDraw || !subState) VxGroup::draw();
    if (Ref<VxSubState> open = subState) open->draw();
}

void VxState::destroy() {
    if (_subStateOpened) {
        _subStateOpened->get()->destroy();
        _subStateOpened.reset();
    }
    if (_subStateClosed) {
        _subStateClosed->get()->destroy();
        _subStateClosed.reset();
    }
    // The open sub-state is destroyed whatever destroySubStates says, without its closeCallback; a
    // pending one follows that policy. If both are the same object, its _created flag keeps
    // dropRequest from destroying it twice.
    if (Ref<VxSubState> open = std::move(subState)) open->destroy();
    subState = nullptr;
    if (Ref<VxSubState> pending = std::move(_requestedSubState)) dropRequest(std::move(pending));
    VxGroup::destroy();
}

const VxPropertyRegistry& VxState::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.VxState", &VxTypedGroupBase::staticProperties(),
                               &vxToParent<VxState, VxTypedGroupBase>);
        VxPropertyRegistry::Builder<VxState>(reg)
            .field("persistentUpdate", &VxState::persistentUpdate)
            .field("persistentDraw", &VxState::persistentDraw)
            .field("destroySubStates", &VxState::destroySubStates)
            .prop(
                "bgColor", [](VxState& s) { return s.get_bgColor().toInt(); },
                [](VxState& s, Int v) { s.set_bgColor(VxColor(v)); })
            .object<VxSubState>("subState", [](VxState& s) { return s.subState; });
        return reg;
    }();
    return r;
}

}  // namespace vexel
