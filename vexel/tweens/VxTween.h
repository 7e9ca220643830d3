#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/math/VxPoint.h"
#include "vexel/tweens/VxTweenField.h"
#include "vexel/tweens/VxTweenTarget.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxTween;
class VxTweenManager;
class VxObject;
class VxSprite;
class VarTween;
class NumTween;
class AngleTween;
class ColorTween;
class LinearMotion;
class QuadMotion;
class CubicMotion;
class CircularMotion;
class LinearPath;
class QuadPath;

// The options of a tween. Absent members take their defaults; an absent type is written
// back into the record as ONESHOT.
struct VxTweenOptions {
    std::optional<Int> type;
    // The easing function; none leaves the progress linear.
    std::function<Float(Float)> ease;
    std::function<void(VxTween*)> onStart;
    std::function<void(VxTween*)> onUpdate;
    std::function<void(VxTween*)> onComplete;
    std::optional<Float> startDelay;
    std::optional<Float> loopDelay;
};

// The base of every tween: the time since its start turned into a progress from 0 to 1,
// eased into `scale`, which a subclass applies to its target after the base step. Holds
// the end behaviour (type), the delays, the callbacks, the count of completed runs and the
// chain of tweens to run after it. Driven only by the manager that lists it.
//
// Tweens are shared objects: the manager's list, its list of ended tweens and the chains
// hold them by Ref, so a tween that a callback cancels or destroys stays valid until the
// pass that is using it is over. destroy() only drops what the tween refers to.
class VxTween : public RefCounted, public IVxDestroyable {
    VX_PROPERTIES_ROOT(VxTween)
    // The manager keeps the listing fields (index, count, match keys) of the tweens it lists.
    friend class VxTweenManager;

public:
    using Callback = std::function<void(VxTween*)>;
    using EaseFunction = std::function<Float(Float)>;

    static constexpr Int PERSIST = 1;
    static constexpr Int LOOPING = 2;
    static constexpr Int PINGPONG = 4;
    static constexpr Int ONESHOT = 8;
    static constexpr Int BACKWARD = 16;

    // The manager that the static factories use; made with VxG.plugins.
    static Ref<VxTweenManager> globalManager;
    // The class's statics by name (the registry takes a null object): the type constants
    // and the global manager, all read-only.
    static const VxPropertyRegistry& classStatics();

    // [SECTION] Factories on the global manager (see VxTweenManager)

    static Ref<VarTween> tween(const VxTweenTarget& object, const VxTweenFields& fields, Float duration = 1,
                               VxTweenOptions* options = nullptr);
    // The same with a record of end values by member path (from a script or a file). A
    // template only so that a braced list of pairs takes the form above.
    template <class D>
    requires std::is_same_v<D, Dynamic>
    static Ref<VarTween> tween(const VxTweenTarget& object, const D& values, Float duration = 1,
                               VxTweenOptions* options = nullptr) {
        return tweenRecord(object, values, duration, options);
    }
    static Ref<VarTween> tweenRecord(const VxTweenTarget& object, const Dynamic& values, Float duration = 1,
                                     VxTweenOptions* options = nullptr);
    static Ref<NumTween> num(Float fromValue, Float toValue, Float duration = 1,
                             VxTweenOptions* options = nullptr,
                             std::function<void(Float)> tweenFunction = nullptr);
    static Ref<AngleTween> angle(const Ref<VxSprite>& sprite, Float fromAngle, Float toAngle,
                                 Float duration = 1, VxTweenOptions* options = nullptr);
    static Ref<ColorTween> color(const Ref<VxSprite>& sprite, Float duration, VxColor fromColor,
                                 VxColor toColor, VxTweenOptions* options = nullptr);
    static Ref<LinearMotion> linearMotion(const Ref<VxObject>& object, Float fromX, Float fromY, Float toX,
                                          Float toY, Float durationOrSpeed = 1, Bool useDuration = true,
                                          VxTweenOptions* options = nullptr);
    static Ref<QuadMotion> quadMotion(const Ref<VxObject>& object, Float fromX, Float fromY, Float controlX,
                                      Float controlY, Float toX, Float toY, Float durationOrSpeed = 1,
                                      Bool useDuration = true, VxTweenOptions* options = nullptr);
    static Ref<CubicMotion> cubicMotion(const Ref<VxObject>& object, Float fromX, Float fromY, Float aX,
                                        Float aY, Float bX, Float bY, Float toX, Float toY,
                                        Float duration = 1, VxTweenOptions* options = nullptr);
    static Ref<CircularMotion> circularMotion(const Ref<VxObject>& object, Float centerX, Float centerY,
                                              Float radius, Float angle, Bool clockwise,
                                              Float durationOrSpeed = 1, Bool useDuration = true,
                                              VxTweenOptions* options = nullptr);
    static Ref<LinearPath> linearPath(const Ref<VxObject>& object, const std::vector<Ref<VxPoint>>& points,
                                      Float durationOrSpeed = 1, Bool useDuration = true,
                                      VxTweenOptions* options = nullptr);
    static Ref<QuadPath> quadPath(const Ref<VxObject>& object, const std::vector<Ref<VxPoint>>& points,
                                  Float durationOrSpeed = 1, Bool useDuration = true,
                                  VxTweenOptions* options = nullptr);
    static void cancelTweensOf(const VxTweenTarget& object, const std::vector<String>& fieldPaths = {});
    static void completeTweensOf(const VxTweenTarget& object, const std::vector<String>& fieldPaths = {});

    // [SECTION] Construction

    // An inactive tween with the given options (defaults when null) for the given manager
    // (the global one when null). Not listed anywhere until a factory adds it.
    VxTween(VxTweenOptions* options, VxTweenManager* manager);
    ~VxTween() override;

    // Makes this unlisted, destroyed tween what the constructor makes of the options and the
    // manager (a manager's pool reuses tweens so).
    void reuse(VxTweenOptions* options, VxTweenManager* manager);

private:
    void applyOptions(VxTweenOptions* options, VxTweenManager* manager);

public:
    // Writes the default type (ONESHOT) into a record that has none.
    static VxTweenOptions& resolveTweenOptions(VxTweenOptions& options);

    // [SECTION] State

    // What the update reads is laid out last, so that it lies next to what a subclass
    // declares first: the members a step of a long list touches are a few neighbouring
    // cache lines. What only searches, chains and the end of a run read comes first.

    Callback onComplete;
    // Read by a step only until the run has started.
    Callback onStart;

protected:
    // Where the tween writes, as a hint for loading it ahead of the update (never read
    // through); null when unknown. Managers keep a copy of it beside their list.
    const void* _targetHint = nullptr;

public:
    // The manager whose list holds this tween; not kept alive by it, null once destroyed.
    WeakRef<VxTweenManager> manager;

private:
    // Tweens to run one after another once this one ends; held only here while waiting.
    std::vector<Ref<VxTween>> _chainedTweens;
    Ref<VxTween> _nextTweenInChain;

protected:
    // When _matchKey is set, the only objects (with _matchKey2, which may be null) that
    // isTweenOf can answer true for, so that searches by object skip this tween without
    // asking it; a null _matchKey means: ask. Managers keep copies of them: a listed tween
    // that is given other keys calls noteMatchKeysChanged (keys that become null need not:
    // a tween without keys is asked, and answers for nothing more than before).
    const void* _matchKey = nullptr;
    const void* _matchKey2 = nullptr;

public:
    // Counts the changes of the keys of listed tweens, so that managers know when their copies
    // are out of date.
    static inline uint32_t matchKeysEpoch = 0;
    void noteMatchKeysChanged() {
        if (_listings > 0) ++matchKeysEpoch;
    }

private:
    // The position where the manager listed this tween last, so that removing it needs no
    // search; checked before use, and trusted only while the tween is listed once.
    uint32_t _listIndex = 0;
    Int _listings = 0;

protected:
    // Counts destroy() calls, so that a call through a function member can tell whether
    // the function destroyed its tween.
    Int _destroyCount = 0;

public:
    // Written through set_active.
    Bool active = false;
    Bool finished = false;
    // The direction of the current run.
    Bool backward = false;

private:
    Bool _running = false;
    // A restart asked for while inactive, carried out by set_active(true).
    Bool _waitingForRestart = false;
    // In its manager's pool of ended tweens.
    Bool _pooled = false;

public:
    // Written through set_type.
    Int type = ONESHOT;
    Int executions = 0;
    // One run, delays excluded, in seconds.
    Float duration = 0;
    // The eased progress the subclass applies: 0 at the start point, 1 at the end point.
    Float scale = 0;
    // Never negative; written through their setters.
    Float startDelay = 0;
    Float loopDelay = 0;

protected:
    // Since the start of the run, delay included.
    Float _secondsSinceStart = 0;

private:
    Float _delayToUse = 0;

public:
    EaseFunction ease;
    Callback onUpdate;

    Bool set_active(Bool value);
    Int set_type(Int value);
    Float set_startDelay(Float value);
    Float set_loopDelay(Float value);
    Float get_percent() const;
    Float set_percent(Float value);
    VxTween* setDelays(std::optional<Float> startDelay, std::optional<Float> loopDelay);

    // [SECTION] Running

    virtual VxTween* start();
    virtual void update(Float elapsed);
    // Counts the run and applies the end behaviour of the type; called by the manager
    // once per ended run.
    void finish();
    void restart();

    // [SECTION] Ending, cancelling, chaining

    virtual void onEnd();
    void setVarsOnEnd();
    // Ends the tween (its chain starts), takes it out of its manager and destroys it.
    void cancel();
    // Cancels this tween and every tween its chain has started; waiting ones are dropped.
    void cancelChain();
    VxTween* then(const Ref<VxTween>& tween);
    VxTween* addChainedTween(const Ref<VxTween>& tween) { return then(tween); }
    // Chains a pause of `delay` seconds (a number tween from 0 to 0).
    VxTween* wait(Float delay);
    void processTweenChain();
    void doNextTween(const Ref<VxTween>& tween);
    void setChain(std::vector<Ref<VxTween>>&& previousChain);

    // [SECTION] Queries and release

    // Whether this tween animates the object (given by its identity, see VxTweenTarget),
    // and, with a field, that field of it.
    // A pointer to the object itself serves as its identity.
    virtual Bool isTweenOf(const void* object, const String* field = nullptr) const;
    // Drops callbacks, easing, manager and chain; does not unlist the tween.
    void destroy() override;

protected:
    // Calls a function member. It is moved out for the call, so that a function that
    // destroys (or re-assigns) its own tween is not freed while it runs; it is put back
    // unless the tween was destroyed or given another function meanwhile.
    template <class F, class... Args>
    void callMember(F& member, Args&&... args) {
        F function = std::move(member);
        member = nullptr;
        const Int destroyCount = _destroyCount;
        try {
            function(std::forward<Args>(args)...);
        } catch (...) {
            if (destroyCount == _destroyCount && !member) member = std::move(function);
            throw;
        }
        if (destroyCount == _destroyCount && !member) member = std::move(function);
    }
};

}  // namespace vexel
