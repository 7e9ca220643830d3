/*
 * Holds back a screen switch until a covering transition has played, and uncovers the new screen
 * after create. Leaving runs from switchTo through transitionToState and transitionOut to
 * finishTransOut, which calls the stored _onExit; that requests the same switch again, and
 * switchTo now answers true. _exiting keeps the sequence from starting twice, and transOutFinished
 * carries the answer. The two skip flags each serve one transition and are cleared when used.
 */
#include "vexel/addons/transition/VxTransitionableState.h"

#include "vexel/VxG.h"
#include "vexel/addons/transition/Transition.h"
#include "vexel/addons/transition/TransitionFade.h"
#include "vexel/addons/transition/TransitionStatus.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

void VxTransitionableState::resetStatics() {
    defaultTransIn = nullptr;
    defaultTransOut = nullptr;
    skipNextTransIn = false;
    skipNextTransOut = false;
    TransitionData::resetStatics();
    TransitionFade::resetStatics();
}

VxTransitionableState::VxTransitionableState(Ref<TransitionData> transIn_, Ref<TransitionData> transOut_)
    : VxState(0),
      transIn(transIn_ ? std::move(transIn_) : defaultTransIn),
      transOut(transOut_ ? std::move(transOut_) : defaultTransOut) {}

VxTransitionableState::~VxTransitionableState() = default;

Bool VxTransitionableState::isTransition(const Ref<TransitionData>& data) {
    return data && (data->type == "fade" || data->type == "tiles");
}

Bool VxTransitionableState::get_hasTransIn() const { return isTransition(transIn); }
Bool VxTransitionableState::get_hasTransOut() const { return isTransition(transOut); }

void VxTransitionableState::create() {
    VxState::create();
    transitionIn();
}

void VxTransitionableState::destroy() {
    VxState::destroy();
    transIn = nullptr;
    transOut = nullptr;
    // The stored function can hold a Ref to the next state, which is let go here.
    _onExit = nullptr;
}

Bool VxTransitionableState::switchTo(VxState* nextState) {
    if (!get_hasTransOut()) return true;
    // Usually the answer after this is still false. When skipNextTransOut is set, finishTransOut
    // runs inside this call, so the first answer is already true.
    if (!_exiting) transitionToState(nextState);
    return transOutFinished;
}

Ref<Transition> VxTransitionableState::createTransition(const Ref<TransitionData>& data) {
    if (!isTransition(data)) return nullptr;
    return makeRef<Transition>(data);
}

void VxTransitionableState::transitionIn() {
    if (!get_hasTransIn()) return;
    // The flag is looked at only when there is an in-transition, so a screen without one leaves it
    // set for a later screen.
    if (skipNextTransIn) {
        skipNextTransIn = false;
        finishTransIn();
        return;
    }
    Ref<Transition> t = createTransition(transIn);
    if (!t) return;
    // The screen has to be covered before the sub-state opens, or the new screen could show
    // uncovered for a moment; OUT then uncovers it. The callback is set before start so that even
    // an immediate end is noticed.
    t->setStatus(TransitionStatus::FULL);
    openSubState(t);
    // A weak reference, so that the transition's callback neither keeps this state alive nor
    // reaches it after it is gone.
    WeakRef<VxTransitionableState> self(this);
    t->set_finishCallback([self] {
        if (Ref<VxTransitionableState> s = self.lock()) s->finishTransIn();
    });
    t->start(TransitionStatus::OUT);
}

void VxTransitionableState::transitionOut(std::function<void()> onExit) {
    _onExit = std::move(onExit);
    Ref<Transition> t = get_hasTransOut() ? createTransition(transOut) : nullptr;
    if (!t) {
        if (_onExit) {
            // Called through a copy, because the function may lead to destroy or to another
            // transitionOut, and either one replaces _onExit while it would still be running.
            std::function<void()> exit = _onExit;
            exit();
        }
        return;
    }
    t->setStatus(TransitionStatus::EMPTY);
    openSubState(t);
    WeakRef<VxTransitionableState> self(this);
    t->set_finishCallback([self] {
        if (Ref<VxTransitionableState> s = self.lock()) s->finishTransOut();
    });
    t->start(TransitionStatus::IN);
}

void VxTransitionableState::transitionToState(VxState* nextState) {
    // The function keeps this Ref, so the next state stays alive for as long as the cover is still
    // moving.
    _exiting = true;
    Ref<VxState> next(nextState);
    transitionOut([next] { VxG::switchState(next); });
    // Looked at after transitionOut, because finishTransOut needs the _onExit stored there.
    if (skipNextTransOut) {
        skipNextTransOut = false;
        finishTransOut();
    }
}

void VxTransitionableState::finishTransIn() { closeSubState(); }

void VxTransitionableState::finishTransOut() {
    // The exit function may drop the last other reference to this state; this one keeps it valid
    // until the method returns.
    Ref<VxTransitionableState> self(this);
    // Must be set before the exit function runs, since the switch it requests is answered by
    // switchTo with this flag.
    transOutFinished = true;
    if (!_exiting) closeSubState();
    if (_onExit) {
        std::function<void()> exit = _onExit;
        exit();
    }
}

const VxPropertyRegistry& VxTransitionableState::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxState::staticProperties(),
                               &vxToParent<VxTransitionableState, VxState>);
        VxPropertyRegistry::Builder<VxTransitionableState>(reg)
            .object<TransitionData>(
                "transIn", [](VxTransitionableState& s) { return s.transIn.get(); },
                [](VxTransitionableState& s, TransitionData* d) { s.transIn = Ref<TransitionData>(d); })
            .object<TransitionData>(
                "transOut", [](VxTransitionableState& s) { return s.transOut.get(); },
                [](VxTransitionableState& s, TransitionData* d) { s.transOut = Ref<TransitionData>(d); })
            .readOnly("hasTransIn", &VxTransitionableState::get_hasTransIn)
            .readOnly("hasTransOut", &VxTransitionableState::get_hasTransOut)
            .field("transOutFinished", &VxTransitionableState::transOutFinished)
            .method("transitionIn", &VxTransitionableState::transitionIn)
            .method("finishTransIn", &VxTransitionableState::finishTransIn)
            .method("finishTransOut", &VxTransitionableState::finishTransOut)
            .method("get_hasTransIn", &VxTransitionableState::get_hasTransIn)
            .method("get_hasTransOut", &VxTransitionableState::get_hasTransOut);
        return reg;
    }();
    return r;
}

}  // namespace vexel
