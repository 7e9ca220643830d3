#pragma once

#include <functional>

#include "vexel/VxState.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/util/VxClass.h"

namespace vexel {

class Transition;

// A screen that is entered and left through transitions. create() opens the in-transition
// over the new screen, which closes itself at its end. A switch away is refused once: the
// refusal opens the out-transition, and when that has covered the screen the switch is
// requested again and goes ahead at the next step. The cover stays up until the screen
// is destroyed.
//
// Only "fade" and "tiles" count as transitions: data of type "none" or of any other type
// is no transition (no sub-state opens and a switch goes ahead at once).
//
// The state holds its transition data by reference and never destroys it: the defaults
// are shared by every screen.
class VxTransitionableState : public VxState {
    VX_CLASS_NAME(VxTransitionableState, "vexel.addons.transition.VxTransitionableState");
    VX_PROPERTIES(VxTransitionableState)
public:
    static inline Ref<TransitionData> defaultTransIn;
    static inline Ref<TransitionData> defaultTransOut;
    static inline Bool skipNextTransIn = false;
    static inline Bool skipNextTransOut = false;
    // Clears the four statics (a fresh engine).
    static void resetStatics();

    // Null data takes the default of its kind (read now, not later).
    explicit VxTransitionableState(Ref<TransitionData> transIn = nullptr,
                                   Ref<TransitionData> transOut = nullptr);
    ~VxTransitionableState() override;

    Ref<TransitionData> transIn;
    Ref<TransitionData> transOut;
    // The out-transition has ended (or was skipped).
    Bool transOutFinished = false;

    Bool get_hasTransIn() const;
    Bool get_hasTransOut() const;
    Bool get_exiting() const { return _exiting; }

    // The base create, then the in-transition. Screens call it at the end of their create.
    void create() override;
    void destroy() override;
    // True without an out-transition; otherwise the first call starts it, and the answer is
    // whether it has finished.
    Bool switchTo(VxState* nextState) override;

    void transitionIn();
    // Plays the out-transition, then calls onExit; without one, calls it at once.
    void transitionOut(std::function<void()> onExit = nullptr);
    void transitionToState(VxState* nextState);
    void finishTransIn();
    void finishTransOut();
    // The sub-state of the data; null for a type that is no transition.
    Ref<Transition> createTransition(const Ref<TransitionData>& data);

protected:
    Bool _exiting = false;
    std::function<void()> _onExit;

private:
    static Bool isTransition(const Ref<TransitionData>& data);
};

}  // namespace vexel
