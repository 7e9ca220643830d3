/*
 * Counts time for one timer and fires its callback in two separate steps. The manager first calls
 * update, which only adds time and counts loops, and later onLoopFinished, which cancels a
 * finished timer and runs the callback. start lists the timer with its manager and cancel takes it
 * off again, with _inManager keeping the two in step.
 */
#include "vexel/util/VxTimer.h"

#include <cmath>

#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimerManager.h"

namespace vexel {

Ref<VxTimerManager> VxTimer::globalManager;

VxTimer::VxTimer(VxTimerManager* manager_) : manager(manager_ ? manager_ : globalManager.get()) {}

VxTimer::~VxTimer() = default;

VxTimer* VxTimer::start(Float time_, Callback callback, Int loops_) {
    // Restarting a listed timer only resets its counters; a second entry would make the manager
    // advance it twice per update.
    if (VxTimerManager* m = manager.get(); m && !_inManager) {
        m->add(this);
        _inManager = true;
    }
    time = std::fabs(time_);
    loops = loops_ < 0 ? num::neg(loops_) : loops_;
    active = true;
    finished = false;
    onComplete = std::move(callback);
    _timeCounter = 0;
    _loopsCounter = 0;
    return this;
}

VxTimer* VxTimer::reset(Float newTime) {
    if (newTime < 0) newTime = time;
    return start(newTime, onComplete, loops);
}

void VxTimer::cancel() {
    finished = true;
    active = false;
    if (VxTimerManager* m = manager.get(); m && _inManager) {
        // Cleared before remove, because the manager's reference may be the last one and the timer
        // may be gone when remove returns.
        _inManager = false;
        m->remove(this);
    }
}

void VxTimer::update(Float elapsed) {
    _timeCounter += elapsed;
    // A long step can complete several loops: with time 1, elapsed 2.5 and loops 0, two loops are
    // counted and 0.5 stays for the next update. The manager still calls onLoopFinished just once
    // for that update.
    while (_timeCounter >= time && active && !finished) {
        _timeCounter -= time;
        _loopsCounter = num::add(_loopsCounter, 1);
        if (loops > 0 && _loopsCounter >= loops) finished = true;
        // An endless timer of no length completes one loop per update instead of
        // counting for ever.
        if (time <= 0 && loops == 0) break;
    }
}

void VxTimer::onLoopFinished() {
    // Keeps the timer alive after cancel has dropped the manager's reference, since the callback
    // still receives it.
    Ref<VxTimer> self(this);
    if (finished) cancel();
    if (onComplete) {
        // Runs a copy, as the callback may call start or destroy, which replace onComplete while
        // it is executing. Cancelling first lets such a start list the timer again.
        Callback callback = onComplete;
        callback(this);
    }
}

void VxTimer::destroy() { onComplete = nullptr; }

// The callback is no member by name: a script starts no timer, it reads, pauses, resets or
// cancels one.
const VxPropertyRegistry& VxTimer::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.util.VxTimer");
        VxPropertyRegistry::Builder<VxTimer>(reg)
            .object<VxTimerManager>("manager", [](VxTimer& t) { return t.manager.get(); })
            .field("time", &VxTimer::time)
            .field("loops", &VxTimer::loops)
            .field("active", &VxTimer::active)
            .field("finished", &VxTimer::finished)
            .readOnly("timeLeft", &VxTimer::get_timeLeft)
            .readOnly("elapsedTime", &VxTimer::get_elapsedTime)
            .readOnly("loopsLeft", &VxTimer::get_loopsLeft)
            .readOnly("elapsedLoops", &VxTimer::get_elapsedLoops)
            .readOnly("progress", &VxTimer::get_progress)
            .readOnly("inManager", &VxTimer::get_inManager)
            .method("reset",
                    [](VxTimer& t, std::optional<Float> newTime) { return t.reset(newTime.value_or(-1)); })
            .method("cancel", &VxTimer::cancel);
        return reg;
    }();
    return r;
}

}  // namespace vexel
