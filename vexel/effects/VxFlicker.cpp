#include "vexel/effects/VxFlicker.h"

#include <vector>

#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxPool.h"
#include "vexel/util/VxTimer.h"

namespace vexel {

namespace {
// The signal front-end the release listener is registered with (a new one after a
// re-initialisation of the statics needs a new registration).
WeakRef<SignalFrontEnd> listeningTo;
}  // namespace

VxPool<VxFlicker>& VxFlicker::pool() {
    static VxPool<VxFlicker> p;
    return p;
}

std::unordered_map<const VxObject*, Ref<VxFlicker>>& VxFlicker::boundObjects() {
    static std::unordered_map<const VxObject*, Ref<VxFlicker>> map;
    return map;
}

VxFlicker::VxFlicker() = default;
VxFlicker::~VxFlicker() = default;

void VxFlicker::listenForStateSwitch() {
    SignalFrontEnd* signals = VxG::signals.get();
    if (!signals || signals == listeningTo.get()) return;
    signals->preStateSwitch.add(VxListener<void()>(&VxFlicker::releaseAll));
    listeningTo = signals;
}

// The switch drops the timers and destroys the objects: every record goes back to the
// pool without its callbacks, and no object is touched.
void VxFlicker::releaseAll() {
    auto& bound = boundObjects();
    std::vector<Ref<VxFlicker>> records;
    records.reserve(bound.size());
    for (auto& entry : bound) records.push_back(entry.second);
    bound.clear();
    for (const Ref<VxFlicker>& record : records) pool().put(record);
}

VxFlicker* VxFlicker::boundTo(VxObject* object) {
    if (!object) return nullptr;
    auto& bound = boundObjects();
    auto it = bound.find(object);
    if (it == bound.end()) return nullptr;
    Ref<VxFlicker> record = it->second;
    // Another object may have taken the address of one that went without a state switch.
    if (record->object.get() == object) return record.get();
    bound.erase(it);
    if (record->timer) record->timer->cancel();
    pool().put(record);
    return nullptr;
}

VxFlicker* VxFlicker::flicker(VxObject* object, Float duration, Float interval, Bool endVisibility,
                              Bool forceRestart, Callback completionCallback, Callback progressCallback) {
    if (!object) return nullptr;
    if (VxFlicker* running = boundTo(object)) {
        if (!forceRestart) return running;
        stopFlickering(object);
    }
    if (interval <= 0) interval = VxG::elapsed;
    // Before the first step, or with time stopped, the step length stands in for it.
    if (!(interval > 0) && VxG::updateFramerate != 0) interval = 1.0 / std::abs(VxG::updateFramerate);
    if (!(interval > 0)) {
        VX_TRACE("VxFlicker", "flicker", "no step length to flicker at; the object does not flicker");
        return nullptr;
    }
    listenForStateSwitch();
    Ref<VxFlicker> record = pool().get();
    record->start(object, duration, interval, endVisibility, std::move(completionCallback),
                  std::move(progressCallback));
    boundObjects()[object] = record;
    return record.get();
}

Bool VxFlicker::isFlickering(VxObject* object) { return boundTo(object) != nullptr; }

void VxFlicker::stopFlickering(VxObject* object) {
    if (VxFlicker* record = boundTo(object)) record->stop();
}

void VxFlicker::start(VxObject* object_, Float duration_, Float interval_, Bool endVisibility_,
                      Callback completion, Callback progress) {
    object = object_;
    duration = duration_;
    interval = interval_;
    completionCallback = std::move(completion);
    progressCallback = std::move(progress);
    endVisibility = endVisibility_;
    timer = makeRef<VxTimer>();
    timer->start(
        interval, [this](VxTimer* t) { flickerProgress(t); }, num::toInt(duration / interval));
}

void VxFlicker::flickerProgress(VxTimer* t) {
    Ref<VxObject> o = object.lock();
    if (!o) {
        // The object went without a state switch: nothing is left to blink.
        if (timer) timer->cancel();
        release();
        return;
    }
    o->set_visible(!o->visible);
    if (progressCallback) progressCallback(this);
    if (t->loops > 0 && t->get_loopsLeft() == 0) {
        o->set_visible(endVisibility);
        if (completionCallback) completionCallback(this);
        release();
    }
}

void VxFlicker::stop() {
    if (timer) timer->cancel();
    if (Ref<VxObject> o = object.lock()) o->set_visible(true);
    release();
}

void VxFlicker::release() {
    Ref<VxFlicker> self(this);
    auto& bound = boundObjects();
    for (auto it = bound.begin(); it != bound.end(); ++it) {
        if (it->second != self) continue;
        bound.erase(it);
        break;
    }
    pool().put(self);
}

void VxFlicker::destroy() {
    object = nullptr;
    if (timer) timer->onComplete = nullptr;
    timer = nullptr;
    completionCallback = nullptr;
    progressCallback = nullptr;
}

}  // namespace vexel
