#include "vexel/util/VxTimerManager.h"

#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxTimerManager::VxTimerManager() {
    set_visible(false);
    if (VxG::signals) {
        VxG::signals->preStateSwitch.add(VxListener<void()>(this, &VxTimerManager::clear));
        _listening = true;
    }
}

VxTimerManager::~VxTimerManager() {
    if (_listening && VxG::signals)
        VxG::signals->preStateSwitch.remove(VxListener<void()>(this, &VxTimerManager::clear));
}

void VxTimerManager::update(Float elapsed) {
    Ref<VxTimerManager> self(this);
    // The looped list holds its timers, so a callback that cancels another timer of this
    // update cannot free it before its own callback runs. Nested updates get their own.
    std::vector<Ref<VxTimer>> nested;
    std::vector<Ref<VxTimer>>& looped = _updating > 0 ? nested : _looped;
    ++_updating;
    struct Done {
        Int& depth;
        std::vector<Ref<VxTimer>>& list;
        ~Done() {
            list.clear();
            --depth;
        }
    } done{_updating, looped};

    for (size_t i = 0; i < _timers.size(); ++i) {
        VxTimer* t = _timers[i].get();
        if (!t || !t->active || t->finished || t->time < 0) continue;
        Int before = t->get_elapsedLoops();
        t->update(elapsed);
        if (t->get_elapsedLoops() != before) looped.push_back(_timers[i]);
    }
    for (size_t i = 0; i < looped.size(); ++i) {
        Ref<VxTimer> t = std::move(looped[i]);
        t->onLoopFinished();
    }
}

void VxTimerManager::add(VxTimer* timer) {
    if (timer) _timers.push_back(Ref<VxTimer>(timer));
}

void VxTimerManager::remove(VxTimer* timer) {
    for (size_t i = 0; i < _timers.size(); ++i) {
        if (_timers[i].get() != timer) continue;
        Ref<VxTimer> held = std::move(_timers[i]);
        _timers[i] = std::move(_timers.back());
        _timers.pop_back();
        return;
    }
}

void VxTimerManager::completeAll() {
    std::vector<Ref<VxTimer>> toComplete;
    for (const Ref<VxTimer>& t : _timers)
        if (t && t->loops > 0 && t->active) toComplete.push_back(t);
    for (const Ref<VxTimer>& t : toComplete) {
        // Bounded by the loops left, so a callback that pauses or restarts its own timer
        // cannot keep this going.
        Int left = t->get_loopsLeft();
        for (Int n = 0; n < (left > 0 ? left : 1) && !t->finished && t->active; ++n) {
            t->update(t->get_timeLeft());
            t->onLoopFinished();
        }
    }
}

void VxTimerManager::dropAll() {
    // The timers are out of the list, so starting one again adds it back.
    std::vector<Ref<VxTimer>> dropped;
    dropped.swap(_timers);
    for (const Ref<VxTimer>& t : dropped)
        if (t) t->_inManager = false;
    dropped.clear();
    // Keep the capacity for the next state's timers.
    dropped.swap(_timers);
}

void VxTimerManager::clear() { dropAll(); }

void VxTimerManager::forEach(const std::function<void(VxTimer*)>& function) {
    for (size_t i = 0; i < _timers.size(); ++i) {
        Ref<VxTimer> t = _timers[i];
        function(t.get());
    }
}

void VxTimerManager::destroy() {
    dropAll();
    std::vector<Ref<VxTimer>>().swap(_timers);
    if (_listening && VxG::signals)
        VxG::signals->preStateSwitch.remove(VxListener<void()>(this, &VxTimerManager::clear));
    _listening = false;
    VxBasic::destroy();
}

const VxPropertyRegistry& VxTimerManager::staticProperties() {
    static const VxPropertyRegistry r("vexel.util.VxTimerManager", &VxBasic::staticProperties(),
                                      &vxToParent<VxTimerManager, VxBasic>);
    return r;
}

}  // namespace vexel
