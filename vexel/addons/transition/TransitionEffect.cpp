#include "vexel/addons/transition/TransitionEffect.h"

#include "vexel/VxCamera.h"
#include "vexel/util/VxTimer.h"

namespace vexel {

TransitionEffect::TransitionEffect(const Ref<TransitionData>& data) : VxTypedSpriteGroup<VxSprite>() {
    _data = data;
    if (Ref<VxCamera> camera = TransitionData::get_camera()) set_camera(camera);
}

TransitionEffect::~TransitionEffect() = default;

void TransitionEffect::start(Int status) {
    _started = true;
    _endStatus = status == TransitionStatus::IN ? TransitionStatus::FULL : TransitionStatus::EMPTY;
}

void TransitionEffect::delayThenFinish() {
    WeakRef<TransitionEffect> self(this);
    makeRef<VxTimer>()->start(
        _finalDelayTime,
        [self](VxTimer* timer) {
            if (Ref<TransitionEffect> effect = self.lock()) effect->onFinish(timer);
        },
        1);
}

void TransitionEffect::onFinish(VxTimer*) {
    Ref<TransitionEffect> self(refCount() > 0 ? this : nullptr);
    finished = true;
    if (!finishCallback) return;
    std::function<void()> call = finishCallback;
    call();
    finishCallback = nullptr;
}

void TransitionEffect::destroy() {
    VxTypedSpriteGroup<VxSprite>::destroy();
    finishCallback = nullptr;
}

}  // namespace vexel
