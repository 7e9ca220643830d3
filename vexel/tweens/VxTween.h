#pragma once

#include <functional>
#include <optional>

#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

class VxTween;
class VxTweenManager;
class NumTween;

// The options of a tween. Absent members take their defaults; an absent type is written
// back as ONESHOT.
struct VxTweenOptions {
    std::optional<Int> type;
    std::function<Float(Float)> ease;
    std::function<void(VxTween*)> onStart;
    std::function<void(VxTween*)> onUpdate;
    std::function<void(VxTween*)> onComplete;
    Float startDelay = 0;
    Float loopDelay = 0;
};

// The base of every tween: time since its start turned into a progress from 0 to 1,
// eased into `scale`, which a subclass applies to its target. Driven only by the manager
// that lists it.
class VxTween : public RefCounted, public IVxDestroyable {
public:
    using Callback = std::function<void(VxTween*)>;

    static constexpr Int PERSIST = 1;
    static constexpr Int LOOPING = 2;
    static constexpr Int PINGPONG = 4;
    static constexpr Int ONESHOT = 8;
    static constexpr Int BACKWARD = 16;

    // The manager that the factories use; created with VxG.plugins.
    static Ref<VxTweenManager> globalManager;

    // A number tween on the global manager from one value to another over the duration in
    // seconds; the function gets each new value.
    static Ref<NumTween> num(Float fromValue, Float toValue, Float duration = 1,
                             VxTweenOptions* options = nullptr,
                             std::function<void(Float)> tweenFunction = nullptr);

    VxTween(VxTweenOptions* options, VxTweenManager* manager);
    ~VxTween() override;

    // The manager whose list holds this tween; not kept alive by it.
    WeakRef<VxTweenManager> manager;
    Bool active = false;
    Float duration = 0;
    std::function<Float(Float)> ease;
    Callback onStart;
    Callback onUpdate;
    Callback onComplete;
    Int type = ONESHOT;
    Bool finished = false;
    Float scale = 0;
    Bool backward = false;
    Int executions = 0;
    Float startDelay = 0;
    Float loopDelay = 0;
    Float _secondsSinceStart = 0;
    Float _delayToUse = 0;
    Bool _running = false;
    Bool _waitingForRestart = false;

    Bool set_active(Bool value);
    Int set_type(Int value);
    Float set_startDelay(Float value);
    Float set_loopDelay(Float value);
    Float get_percent() const;
    Float set_percent(Float value);
    VxTween* setDelays(std::optional<Float> startDelay, std::optional<Float> loopDelay);

    virtual VxTween* start();
    virtual void update(Float elapsed);
    virtual void onEnd();
    virtual Bool isTweenOf(const void* object, const String* field = nullptr) const;
    // Counts the run and applies the end behaviour of the type (called by the manager).
    void finish();
    void restart();
    void setVarsOnEnd();
    // Ends the tween for good, without onComplete, and takes it out of its manager.
    void cancel();
    void destroy() override;
};

}  // namespace vexel
