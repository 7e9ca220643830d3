/*
 * Interpolates a plain number and reports it to an optional function. tween() stores start and
 * range before starting; update() lets the base class advance, then derives value from scale.
 * destroy() drops the function and with it whatever it captured.
 */
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

NumTween* NumTween::tween(Float fromValue, Float toValue, Float duration_,
                          std::function<void(Float)> tweenFunction) {
    _tweenFunction = std::move(tweenFunction);
    value = _start = fromValue;
    _range = toValue - fromValue;
    duration = duration_;
    start();
    return this;
}

void NumTween::update(Float elapsed) {
    VxTween::update(elapsed);
    // Stored before the call, so a function that reads the tween sees the number it was passed.
    // From 10 to 4 at scale 0.5 gives 7.
    value = _start + _range * scale;
    if (_tweenFunction) callMember(_tweenFunction, value);
}

void NumTween::destroy() {
    VxTween::destroy();
    _tweenFunction = nullptr;
}

const VxPropertyRegistry& NumTween::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.misc.NumTween", &VxTween::staticProperties(),
                               &vxToParent<NumTween, VxTween>);
        VxPropertyRegistry::Builder<NumTween>(reg)
            .field("value", &NumTween::value)
            .field("_start", &NumTween::_start)
            .field("_range", &NumTween::_range)
            .method("tween", [](NumTween& t, Float from, Float to, Float duration) {
                // No function is passed here, so one set earlier is cleared.
                return t.tween(from, to, duration);
            });
        return reg;
    }();
    return r;
}

}  // namespace vexel
