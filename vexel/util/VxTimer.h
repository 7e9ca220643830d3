#pragma once

#include <functional>

#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxTimerManager;

// Calls a function after a time, once, a number of times or without end. A timer counts
// only while its manager (the global one unless another is given) advances it.
class VxTimer : public RefCounted, public IVxDestroyable {
    VX_PROPERTIES_ROOT(VxTimer)
    // The manager lists and drops its timers.
    friend class VxTimerManager;

public:
    using Callback = std::function<void(VxTimer*)>;

    // The manager that new timers use; created with VxG.plugins.
    static Ref<VxTimerManager> globalManager;

    explicit VxTimer(VxTimerManager* manager = nullptr);
    ~VxTimer() override;

    // The manager that advances this timer. It holds the timer while the timer runs; the
    // timer does not keep it alive.
    WeakRef<VxTimerManager> manager;
    // Seconds per loop; loops 0 means without end.
    Float time = 0;
    Int loops = 0;
    // Clearing it pauses the timer in place.
    Bool active = false;
    Bool finished = false;
    Callback onComplete;

private:
    Float _timeCounter = 0;
    Int _loopsCounter = 0;
    Bool _inManager = false;

public:
    // Listed by its manager (from start until it finishes, is cancelled or dropped).
    Bool get_inManager() const { return _inManager; }

    // Negative times and loop counts count as their absolute values. Returns the timer.
    VxTimer* start(Float time = 1, Callback callback = nullptr, Int loops = 1);
    // Starts again with the new time (the current one when below 0), callback and loops.
    VxTimer* reset(Float newTime = -1);
    // Stops without calling onComplete.
    void cancel();
    // Called by the manager.
    void update(Float elapsed);
    void onLoopFinished();
    void destroy() override;

    Float get_timeLeft() const { return time - _timeCounter; }
    Float get_elapsedTime() const { return _timeCounter; }
    Int get_loopsLeft() const { return num::sub(loops, _loopsCounter); }
    Int get_elapsedLoops() const { return _loopsCounter; }
    Float get_progress() const { return time > 0 ? _timeCounter / time : 0; }
};

}  // namespace vexel
