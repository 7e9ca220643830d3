#include "vexel/tweens/VxTweenManager.h"

#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/tweens/misc/NumTween.h"

namespace vexel {

VxTweenManager::VxTweenManager() {
    set_visible(false);
    if (VxG::signals) {
        VxG::signals->preStateSwitch.add(VxListener<void()>(this, &VxTweenManager::clear));
        _listening = true;
    }
}

VxTweenManager::~VxTweenManager() {
    if (_listening && VxG::signals)
        VxG::signals->preStateSwitch.remove(VxListener<void()>(this, &VxTweenManager::clear));
}

Ref<NumTween> VxTweenManager::num(Float fromValue, Float toValue, Float duration, VxTweenOptions* options,
                                  std::function<void(Float)> tweenFunction) {
    auto tween = makeRef<NumTween>(options, this);
    tween->tween(fromValue, toValue, duration, std::move(tweenFunction));
    return add(tween);
}

VxTween* VxTweenManager::remove(VxTween* tween, Bool destroy) {
    if (!tween) return nullptr;
    Ref<VxTween> held(tween->refCount() > 0 ? tween : nullptr);
    tween->set_active(false);
    if (destroy) tween->destroy();
    for (size_t i = 0; i < _tweens.size(); ++i) {
        if (_tweens[i].get() != tween) continue;
        _tweens[i] = std::move(_tweens.back());
        _tweens.pop_back();
        break;
    }
    return tween;
}

void VxTweenManager::clear() {
    for (size_t i = 0; i < _tweens.size(); ++i) {
        Ref<VxTween> t = _tweens[i];
        if (!t) continue;
        t->set_active(false);
        t->destroy();
    }
    _tweens.clear();
}

void VxTweenManager::completeAll() {
    for (size_t i = 0; i < _tweens.size(); ++i) {
        Ref<VxTween> t = _tweens[i];
        if (t && !(t->type & (VxTween::LOOPING | VxTween::PINGPONG)) && t->active) t->update(1.79e308);
    }
}

void VxTweenManager::forEach(const std::function<void(VxTween*)>& function) {
    for (size_t i = 0; i < _tweens.size(); ++i) {
        Ref<VxTween> t = _tweens[i];
        function(t.get());
    }
}

void VxTweenManager::update(Float elapsed) {
    Ref<VxTweenManager> self(refCount() > 0 ? this : nullptr);
    // The ended list holds its tweens, so a callback that removes one cannot free it before
    // its finish runs. Nested updates get their own list.
    std::vector<Ref<VxTween>> nested;
    std::vector<Ref<VxTween>>& ended = _updating > 0 ? nested : _finished;
    ++_updating;
    struct Done {
        Int& depth;
        std::vector<Ref<VxTween>>& list;
        ~Done() {
            list.clear();
            --depth;
        }
    } done{_updating, ended};
    for (size_t i = 0; i < _tweens.size(); ++i) {
        Ref<VxTween> t = _tweens[i];
        if (!t || !t->active) continue;
        t->update(elapsed);
        if (t->finished) ended.push_back(std::move(t));
    }
    for (size_t i = 0; i < ended.size(); ++i) {
        Ref<VxTween> t = std::move(ended[i]);
        t->finish();
    }
}

void VxTweenManager::destroy() {
    VxBasic::destroy();
    if (_listening && VxG::signals)
        VxG::signals->preStateSwitch.remove(VxListener<void()>(this, &VxTweenManager::clear));
    _listening = false;
}

const VxPropertyRegistry& VxTweenManager::staticProperties() {
    static const VxPropertyRegistry r("vexel.tweens.VxTweenManager", &VxBasic::staticProperties(),
                                      &vxToParent<VxTweenManager, VxBasic>);
    return r;
}

}  // namespace vexel
