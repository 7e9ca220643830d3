/*
 * Holds what the effects share: the goal status, the camera and the way an effect ends. A derived
 * effect calls start, runs its animation, then calls delayThenFinish; the timer leads to onFinish,
 * which sets finished and runs the callback.
 */
#include "vexel/addons/transition/TransitionEffect.h"

#include "vexel/VxCamera.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

namespace vexel {

TransitionEffect::TransitionEffect(const Ref<TransitionData>& data) : VxTypedSpriteGroup<VxSprite>() {
    _data = data;
    // The camera is picked once, here; a later set_camera on the data class does not move an
    // existing effect.
    if (Ref<VxCamera> camera = TransitionData::get_camera()) set_camera(camera);
}

TransitionEffect::~TransitionEffect() = default;

void TransitionEffect::start(Int status) {
    _started = true;
    _endStatus = status == TransitionStatus::IN ? TransitionStatus::FULL : TransitionStatus::EMPTY;
}

void TransitionEffect::delayThenFinish() {
    // The timer holds a weak reference, so a pending delay neither keeps a dropped effect alive
    // nor calls into it.
    WeakRef<TransitionEffect> self(this);
    makeRef<VxTimer>()->start(
        _finalDelayTime,
        [self](VxTimer* timer) {
            if (Ref<TransitionEffect> effect = self.lock()) effect->onFinish(timer);
        },
        1);
}

void TransitionEffect::onFinish(VxTimer*) {
    // Keeps the effect alive if the callback releases its owner.
    Ref<TransitionEffect> self(this);
    finished = true;
    if (!finishCallback) return;
    // A copy is called, so the callback may replace or clear the member without destroying the
    // function being run. The member is emptied afterwards, which also discards a callback set
    // during the call.
    std::function<void()> call = finishCallback;
    call();
    finishCallback = nullptr;
}

void TransitionEffect::destroy() {
    VxTypedSpriteGroup<VxSprite>::destroy();
    finishCallback = nullptr;
}

const VxPropertyRegistry& TransitionEffect::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxSprite::staticProperties(),
                               &vxToParent<TransitionEffect, VxSprite>);
        VxPropertyRegistry::Builder<TransitionEffect>(reg)
            .readOnlyField("finished", &TransitionEffect::finished)
            .readOnly("started", &TransitionEffect::get_started)
            .readOnly("endStatus", &TransitionEffect::get_endStatus)
            .object<TransitionData>("data", [](TransitionEffect& e) { return e._data.get(); })
            .method("start", &TransitionEffect::start)
            .method("setStatus", &TransitionEffect::setStatus)
            .method("delayThenFinish", &TransitionEffect::delayThenFinish);
        return reg;
    }();
    return r;
}

}  // namespace vexel
