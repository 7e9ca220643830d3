/*
 * Wraps one transition effect in a sub-state. The constructor picks the effect from the data's
 * type, and the start, status and callback calls pass straight through to it. With null data or an
 * unlisted type there is no effect, so those calls do nothing and the finish callback never runs.
 */
#include "vexel/addons/transition/Transition.h"

#include "vexel/addons/transition/TransitionFade.h"
#include "vexel/addons/transition/TransitionTiles.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

Transition::Transition(const Ref<TransitionData>& data) : VxSubState(VxColor(0u)) {
    _effect = createEffect(data);
    if (_effect) {
        // Zero scroll factors keep the cover fixed on the screen while the camera scrolls.
        _effect->scrollFactor->set(0, 0);
        add(_effect);
    }
}

Transition::~Transition() = default;

Ref<TransitionEffect> Transition::createEffect(const Ref<TransitionData>& data) {
    if (!data) return nullptr;
    if (data->type == "fade") return makeRef<TransitionFade>(data);
    if (data->type == "tiles") return makeRef<TransitionTiles>(data);
    return nullptr;
}

void Transition::start(Int status) {
    if (_effect) _effect->start(status);
}

void Transition::setStatus(Int status) {
    if (_effect) _effect->setStatus(status);
}

std::function<void()> Transition::get_finishCallback() const {
    return _effect ? _effect->finishCallback : nullptr;
}

std::function<void()> Transition::set_finishCallback(std::function<void()> callback) {
    if (!_effect) return nullptr;
    _effect->finishCallback = std::move(callback);
    return _effect->finishCallback;
}

void Transition::update(Float elapsed) {
    // Held for the whole step, because a finish callback run from here may drop the last outside
    // reference to this sub-state.
    Ref<Transition> self(this);
    VxSubState::update(elapsed);
    if (Ref<TransitionEffect> effect = _effect) effect->update(elapsed);
}

void Transition::destroy() {
    VxSubState::destroy();
    // Moving the reference out empties the member first, so calls arriving during the teardown
    // find no effect. The callback is cleared before the destroy so that it cannot fire from
    // there.
    if (Ref<TransitionEffect> effect = std::move(_effect)) {
        effect->finishCallback = nullptr;
        effect->destroy();
    }
}

const VxPropertyRegistry& Transition::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxSubState::staticProperties(),
                               &vxToParent<Transition, VxSubState>);
        VxPropertyRegistry::Builder<Transition>(reg)
            .object<TransitionEffect>("effect", [](Transition& t) { return t._effect.get(); })
            .method("start", &Transition::start)
            .method("setStatus", &Transition::setStatus);
        return reg;
    }();
    return r;
}

}  // namespace vexel
