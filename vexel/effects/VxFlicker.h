#pragma once

#include <functional>
#include <unordered_map>

#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

class VxObject;
class VxTimer;
template <class T>
class VxPool;

// Makes an object blink: toggles its visibility at an interval for a duration, then
// leaves it visible or hidden. At most one flicker runs per object. Records are pooled
// and run on a timer of the global timer manager, so a state switch ends them: every
// bound record is then released without callbacks and without touching its object.
class VxFlicker : public RefCounted, public IVxDestroyable {
public:
    using Callback = std::function<void(VxFlicker*)>;

    // The running flicker of the object. Returns null (with a trace line) when no step
    // length is known to toggle at.
    static VxFlicker* flicker(VxObject* object, Float duration = 1, Float interval = 0.04,
                              Bool endVisibility = true, Bool forceRestart = true,
                              Callback completionCallback = nullptr, Callback progressCallback = nullptr);
    static Bool isFlickering(VxObject* object);
    static void stopFlickering(VxObject* object);

    VxFlicker();
    ~VxFlicker() override;

    // The object that blinks; a record does not keep it alive.
    WeakRef<VxObject> object;
    Bool endVisibility = false;
    Ref<VxTimer> timer;
    Callback completionCallback;
    Callback progressCallback;
    Float duration = 0;
    Float interval = 0;

    void start(VxObject* object, Float duration, Float interval, Bool endVisibility,
               Callback completionCallback, Callback progressCallback);
    // Stops at once and leaves the object visible; no callback runs.
    void stop();
    void release();
    void flickerProgress(VxTimer* timer);
    void destroy() override;

    static VxPool<VxFlicker>& pool();

private:
    static std::unordered_map<const VxObject*, Ref<VxFlicker>>& boundObjects();
    static void releaseAll();
    static void listenForStateSwitch();
    // The record of a live object, dropping a stale one.
    static VxFlicker* boundTo(VxObject* object);
};

}  // namespace vexel
