#pragma once

#include <functional>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "vexel/VxBasic.h"
#include "vexel/tweens/VxTween.h"

namespace vexel {

// Keeps a list of tweens, advances every active one once per step and then ends the runs
// that finished, in the order they finished. Offers the factories of every tween kind and
// cancelling or completing by target. The global manager (VxTween.globalManager) is a
// plugin; every manager drops its tweens when a state switch begins.
//
// The list may change while it is walked (callbacks add, remove and cancel tweens): every
// walk indexes it and re-reads its length, and holds the tween it is calling by Ref.
class VxTweenManager : public VxBasic {
    VX_PROPERTIES(VxTweenManager)
public:
    VxTweenManager();
    ~VxTweenManager() override;

    // The managed tweens in list order; changed only by the list operations below.
    const std::vector<Ref<VxTween>>& tweens() const { return _tweens; }

    // [SECTION] Factories: construct with the options and this manager, set up, then add.

    // Field tween: each field names a member of `object` (a dotted path reaches into member
    // objects, "scale.x") and that member's end value.
    Ref<VarTween> tween(const VxTweenTarget& object, const VxTweenFields& fields, Float duration = 1,
                        VxTweenOptions* options = nullptr);
    // The same with a record: each key a member path, each value its end value. A template
    // only so that a braced list of pairs takes the form above.
    template <class D>
    requires std::is_same_v<D, Dynamic> Ref<VarTween> tween(const VxTweenTarget& object, const D& values,
                                                            Float duration = 1,
                                                            VxTweenOptions* options = nullptr) {
        return tweenRecord(object, values, duration, options);
    }
    Ref<VarTween> tweenRecord(const VxTweenTarget& object, const Dynamic& values, Float duration = 1,
                              VxTweenOptions* options = nullptr);
    Ref<NumTween> num(Float fromValue, Float toValue, Float duration = 1, VxTweenOptions* options = nullptr,
                      std::function<void(Float)> tweenFunction = nullptr);
    Ref<AngleTween> angle(const Ref<VxSprite>& sprite, Float fromAngle, Float toAngle, Float duration = 1,
                          VxTweenOptions* options = nullptr);
    Ref<ColorTween> color(const Ref<VxSprite>& sprite, Float duration, VxColor fromColor, VxColor toColor,
                          VxTweenOptions* options = nullptr);
    // The duration-or-speed argument is a duration in seconds when useDuration is set,
    // else a speed in pixels per second along the shape.
    Ref<LinearMotion> linearMotion(const Ref<VxObject>& object, Float fromX, Float fromY, Float toX,
                                   Float toY, Float durationOrSpeed = 1, Bool useDuration = true,
                                   VxTweenOptions* options = nullptr);
    Ref<QuadMotion> quadMotion(const Ref<VxObject>& object, Float fromX, Float fromY, Float controlX,
                               Float controlY, Float toX, Float toY, Float durationOrSpeed = 1,
                               Bool useDuration = true, VxTweenOptions* options = nullptr);
    Ref<CubicMotion> cubicMotion(const Ref<VxObject>& object, Float fromX, Float fromY, Float aX, Float aY,
                                 Float bX, Float bY, Float toX, Float toY, Float duration = 1,
                                 VxTweenOptions* options = nullptr);
    Ref<CircularMotion> circularMotion(const Ref<VxObject>& object, Float centerX, Float centerY,
                                       Float radius, Float angle, Bool clockwise, Float durationOrSpeed = 1,
                                       Bool useDuration = true, VxTweenOptions* options = nullptr);
    Ref<LinearPath> linearPath(const Ref<VxObject>& object, const std::vector<Ref<VxPoint>>& points,
                               Float durationOrSpeed = 1, Bool useDuration = true,
                               VxTweenOptions* options = nullptr);
    Ref<QuadPath> quadPath(const Ref<VxObject>& object, const std::vector<Ref<VxPoint>>& points,
                           Float durationOrSpeed = 1, Bool useDuration = true,
                           VxTweenOptions* options = nullptr);

    // [SECTION] List operations

    // Appends the tween (no check for one already listed), starting it when asked.
    template <class T>
    Ref<T> add(const Ref<T>& tween, Bool start = false) {
        if (!tween) return nullptr;
        tween->_listIndex = static_cast<uint32_t>(_tweens.size());
        ++tween->_listings;
        if (_keys.size() == _tweens.size()) _keys.push_back(keysOf(tween.get()));
        if (_hints.size() == _tweens.size()) _hints.push_back(tween->_targetHint);
        _tweens.push_back(tween);
        if (start) tween->start();
        return tween;
    }
    // Deactivates the tween, destroys it unless told not to, and moves the last listed
    // tween into the place of its first entry.
    VxTween* remove(VxTween* tween, Bool destroy = true);
    // Deactivates and destroys every tween and empties the list; no callback runs.
    void clear();
    // Brings every active tween that neither loops nor ping-pongs to its end; their
    // onComplete and end behaviour follow in the next update.
    void completeAll();
    void forEach(const std::function<void(VxTween*)>& function);
    // Calls the function for every listed tween of the object, or of the member the paths
    // name ("x", "scale.x"), last listed first, each tween at most once.
    void forEachTweensOf(const VxTweenTarget& object, const std::vector<String>& fieldPaths,
                         const std::function<void(VxTween*)>& function);
    void cancelTweensOf(const VxTweenTarget& object, const std::vector<String>& fieldPaths = {});
    void completeTweensOf(const VxTweenTarget& object, const std::vector<String>& fieldPaths = {});

    void update(Float elapsed) override;
    // Unhooks the manager from the state-switch signal; the listed tweens are left alone.
    void destroy() override;

    // Whether the running state and the inline step records of `t` lie in the bytes update()
    // starts loading a few tweens ahead (the class layout is the compiler's: tests check it).
    static Bool prefetchesStepState(const VarTween& t);

private:
    // The bytes of a listed tween loaded ahead: its first cache line and [BEGIN, END).
    static constexpr size_t PREFETCH_HOT_BEGIN = 128;
    static constexpr size_t PREFETCH_HOT_END = 384;
    // Emptied in place, never replaced; _keys and _hints run beside it.
    std::vector<Ref<VxTween>> _tweens;
    // The tweens that ended during the current pass, reused from step to step.
    std::vector<Ref<VxTween>> _ended;
    // The match keys of the listed tweens, in list order, so that a search by object walks
    // one small contiguous table instead of every tween. An entry whose tween is not the
    // listed one is read again; so is the whole table when its length differs or a listed
    // tween changed its keys.
    struct MatchKeys {
        const VxTween* tween;
        const void* key;
        const void* key2;
    };
    std::vector<MatchKeys> _keys;
    uint32_t _keysEpoch = 0;
    // The target hints of the listed tweens, in list order, so that the update can start
    // loading a target a few tweens ahead without waiting for that tween to be loaded
    // first. Only a hint: an entry may be stale.
    std::vector<const void*> _hints;
    static MatchKeys keysOf(const VxTween* t) {
        return t ? MatchKeys{t, t->_matchKey, t->_matchKey2} : MatchKeys{nullptr, nullptr, nullptr};
    }
    void syncKeys();
    // Calls the function for every listed tween that match accepts, last listed first.
    // Entries whose keys rule out the object (when given) are not offered to match.
    template <class Match>
    void walkBackward(const void* object, const Match& match, const std::function<void(VxTween*)>& function);
    // The keys show that the tween cannot animate the object.
    static Bool ruledOut(const MatchKeys& k, const void* object) {
        return k.key && object != k.key && object != k.key2;
    }
    Int _updating = 0;
    Bool _listening = false;
    // Field tweens this manager removed and destroyed, made anew by the next field tween
    // once nothing else holds them: a tween started on every hit or every pause makes no
    // allocation once the pool has room for the tweens running at once.
    static constexpr size_t POOL_SIZE = 512;
    std::vector<Ref<VarTween>> _pool;
    Ref<VarTween> pooledVarTween(VxTweenOptions* options);
};

}  // namespace vexel
