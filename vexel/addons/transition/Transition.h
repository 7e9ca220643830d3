#pragma once

#include <functional>

#include "vexel/VxSubState.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/addons/transition/TransitionEffect.h"
#include "vexel/util/VxClass.h"

namespace vexel {

// The sub-state a transitionable state opens over itself: it holds one effect (a fade or
// tiles), forwards start, setStatus and the finish callback to it, and updates it. The
// effect is updated twice a step: once as a member, once more on its own.
class Transition : public VxSubState {
    VX_CLASS_NAME(Transition, "vexel.addons.transition.Transition");
    VX_PROPERTIES(Transition)
public:
    explicit Transition(const Ref<TransitionData>& data);
    ~Transition() override;

    // A fade for "fade", tiles for "tiles", none for any other type.
    static Ref<TransitionEffect> createEffect(const Ref<TransitionData>& data);

    void start(Int status);
    void setStatus(Int status);
    // None without an effect; without one, setting stores nothing and answers none.
    std::function<void()> get_finishCallback() const;
    std::function<void()> set_finishCallback(std::function<void()> callback);
    const Ref<TransitionEffect>& get_effect() const { return _effect; }

    void update(Float elapsed) override;
    void destroy() override;

protected:
    Ref<TransitionEffect> _effect;
};

}  // namespace vexel
