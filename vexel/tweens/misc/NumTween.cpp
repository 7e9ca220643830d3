#include "vexel/tweens/misc/NumTween.h"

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
    value = _start + _range * scale;
    if (_tweenFunction) {
        auto fn = _tweenFunction;
        fn(value);
    }
}

void NumTween::destroy() {
    VxTween::destroy();
    _tweenFunction = nullptr;
}

}  // namespace vexel
