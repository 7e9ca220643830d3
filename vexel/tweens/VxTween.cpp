#include "vexel/tweens/VxTween.h"

#include <cmath>

#include "vexel/tweens/VxTweenManager.h"
#include "vexel/tweens/misc/NumTween.h"

namespace vexel {

Ref<VxTweenManager> VxTween::globalManager;

Ref<NumTween> VxTween::num(Float fromValue, Float toValue, Float duration_, VxTweenOptions* options,
                           std::function<void(Float)> tweenFunction) {
    if (!globalManager) return nullptr;
    return globalManager->num(fromValue, toValue, duration_, options, std::move(tweenFunction));
}

VxTween::VxTween(VxTweenOptions* options, VxTweenManager* manager_) {
    VxTweenOptions defaults;
    if (!options) options = &defaults;
    if (!options->type) options->type = ONESHOT;
    set_type(*options->type);
    onStart = options->onStart;
    onUpdate = options->onUpdate;
    onComplete = options->onComplete;
    ease = options->ease;
    setDelays(options->startDelay, options->loopDelay);
    manager = manager_ ? manager_ : globalManager.get();
}

VxTween::~VxTween() = default;

Bool VxTween::set_active(Bool value) {
    active = value;
    if (_waitingForRestart) restart();
    return value;
}

Int VxTween::set_type(Int value) {
    if (value == 0)
        value = ONESHOT;
    else if (value == BACKWARD)
        value = PERSIST | BACKWARD;
    backward = (value & BACKWARD) != 0;
    return type = value;
}

Float VxTween::set_startDelay(Float value) {
    Float d = std::fabs(value);
    if (executions == 0) _delayToUse = d;
    return startDelay = d;
}

Float VxTween::set_loopDelay(Float value) {
    Float d = std::fabs(value);
    if (executions > 0) {
        Float p = std::max(_secondsSinceStart - _delayToUse, 0.0);
        Float g = std::max(d - loopDelay, 0.0);
        _delayToUse = d;
        _secondsSinceStart = p / duration * duration + g;
    }
    return loopDelay = d;
}

Float VxTween::get_percent() const { return std::max(_secondsSinceStart - _delayToUse, 0.0) / duration; }

Float VxTween::set_percent(Float value) {
    _secondsSinceStart = duration * value + _delayToUse;
    return value;
}

VxTween* VxTween::setDelays(std::optional<Float> start_, std::optional<Float> loop_) {
    set_startDelay(start_.value_or(0));
    set_loopDelay(loop_.value_or(0));
    return this;
}

VxTween* VxTween::start() {
    _waitingForRestart = false;
    _secondsSinceStart = 0;
    _delayToUse = executions > 0 ? loopDelay : startDelay;
    if (duration == 0) {
        active = false;
        return this;
    }
    active = true;
    _running = false;
    finished = false;
    return this;
}

void VxTween::update(Float elapsed) {
    Float delay = executions > 0 ? loopDelay : startDelay;
    _secondsSinceStart += elapsed;
    if (_secondsSinceStart < delay) return;
    scale = std::max(_secondsSinceStart - delay, 0.0) / duration;
    if (ease) scale = ease(scale);
    if (backward) scale = 1 - scale;
    if (_secondsSinceStart > delay && !_running) {
        _running = true;
        if (onStart) onStart(this);
    }
    if (_secondsSinceStart >= delay + duration) {
        scale = backward ? 0 : 1;
        finished = true;
    } else if (onUpdate) {
        onUpdate(this);
    }
}

void VxTween::finish() {
    Ref<VxTween> self(refCount() > 0 ? this : nullptr);
    executions = num::add(executions, 1);
    if (onComplete) {
        Callback callback = onComplete;
        callback(this);
    }
    const Int kind = type & ~BACKWARD;
    if (kind == PERSIST || kind == ONESHOT) {
        onEnd();
        _secondsSinceStart = startDelay + duration;
        if (kind == ONESHOT)
            if (VxTweenManager* m = manager.get()) m->remove(this);
    } else if (kind == LOOPING || kind == PINGPONG) {
        _secondsSinceStart = std::fmod(_secondsSinceStart - _delayToUse, duration) + _delayToUse;
        scale = std::max(_secondsSinceStart - _delayToUse, 0.0) / duration;
        if (ease && scale > 0 && scale < 1) scale = ease(scale);
        if (kind == PINGPONG) {
            backward = !backward;
            if (backward) scale = 1 - scale;
        }
        restart();
    }
}

void VxTween::restart() {
    if (active)
        start();
    else
        _waitingForRestart = true;
}

void VxTween::onEnd() { setVarsOnEnd(); }

void VxTween::setVarsOnEnd() {
    set_active(false);
    _running = false;
    finished = true;
}

void VxTween::cancel() {
    Ref<VxTween> self(refCount() > 0 ? this : nullptr);
    onEnd();
    if (VxTweenManager* m = manager.get()) m->remove(this);
}

Bool VxTween::isTweenOf(const void*, const String*) const { return false; }

void VxTween::destroy() {
    ease = nullptr;
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    manager = nullptr;
}

}  // namespace vexel
