#pragma once

#include <functional>

#include "vexel/VxSprite.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/addons/transition/TransitionStatus.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/util/VxClass.h"

namespace vexel {

class VxTimer;

// The base of the transition effects: a sprite group drawn on the transition camera that
// knows whether it has started, which status it must reach, and reports its end once.
class TransitionEffect : public VxTypedSpriteGroup<VxSprite> {
    VX_CLASS_NAME(TransitionEffect, "vexel.addons.transition.TransitionEffect");
    VX_PROPERTIES(TransitionEffect)
public:
    explicit TransitionEffect(const Ref<TransitionData>& data);
    ~TransitionEffect() override;

    // Called once when the effect has finished, then cleared.
    std::function<void()> finishCallback;
    Bool finished = false;

    // IN closes the cover (the goal is FULL); any other status opens it (goal EMPTY).
    virtual void start(Int status);
    virtual void setStatus(Int status) { (void)status; }
    // Finishes after the final delay, on a timer.
    void delayThenFinish();
    void onFinish(VxTimer* timer);
    void destroy() override;

    Bool get_started() const { return _started; }
    Int get_endStatus() const { return _endStatus; }
    const Ref<TransitionData>& get_data() const { return _data; }

protected:
    Bool _started = false;
    Int _endStatus = TransitionStatus::EMPTY;
    Float _finalDelayTime = 0;
    Ref<TransitionData> _data;
};

}  // namespace vexel
