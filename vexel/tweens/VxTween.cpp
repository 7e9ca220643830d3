/*
 * Runs the clock, direction and ending of a tween. start() resets the clock, update() advances it,
 * turns it into scale and raises finished at the end, and finish() then ends the tween or begins
 * the next loop. Ending or cancelling starts the first chained tween and hands it the rest of the
 * chain. The static factories forward to the shared global manager. Several steps depend on
 * executions, which selects startDelay for the first run and loopDelay for later ones.
 */
#include "vexel/tweens/VxTween.h"

#include <algorithm>
#include <cmath>

#include "vexel/tweens/VxTweenManager.h"
#include "vexel/tweens/misc/AngleTween.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/tweens/motion/CircularMotion.h"
#include "vexel/tweens/motion/CubicMotion.h"
#include "vexel/tweens/motion/LinearMotion.h"
#include "vexel/tweens/motion/LinearPath.h"
#include "vexel/tweens/motion/QuadMotion.h"
#include "vexel/tweens/motion/QuadPath.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

// Used by the static factories, by wait() and as the fallback manager in applyOptions. It may be
// null.
Ref<VxTweenManager> VxTween::globalManager;

// [SECTION] Factories on the global manager

namespace {
// Turns a missing manager into an error, so the factories below never dereference null.
VxTweenManager& global() {
    if (!VxTween::globalManager)
        throw Error("There is no global tween manager: VxG has not made its plugins yet.");
    return *VxTween::globalManager;
}
}  // namespace

// The returned tween is made by the global manager, which receives the options pointer unchanged;
// this holds for the factories below too.
Ref<VarTween> VxTween::tween(const VxTweenTarget& object, const VxTweenFields& fields, Float duration_,
                             VxTweenOptions* options) {
    return global().tween(object, fields, duration_, options);
}

Ref<VarTween> VxTween::tweenRecord(const VxTweenTarget& object, const Dynamic& values, Float duration_,
                                   VxTweenOptions* options) {
    return global().tweenRecord(object, values, duration_, options);
}

Ref<NumTween> VxTween::num(Float fromValue, Float toValue, Float duration_, VxTweenOptions* options,
                           std::function<void(Float)> tweenFunction) {
    return global().num(fromValue, toValue, duration_, options, std::move(tweenFunction));
}

Ref<AngleTween> VxTween::angle(const Ref<VxSprite>& sprite, Float fromAngle, Float toAngle, Float duration_,
                               VxTweenOptions* options) {
    return global().angle(sprite, fromAngle, toAngle, duration_, options);
}

Ref<ColorTween> VxTween::color(const Ref<VxSprite>& sprite, Float duration_, VxColor fromColor,
                               VxColor toColor, VxTweenOptions* options) {
    return global().color(sprite, duration_, fromColor, toColor, options);
}

// useDuration decides whether durationOrSpeed is read as a time or as a speed, as in the other
// motion and path factories that take it.
Ref<LinearMotion> VxTween::linearMotion(const Ref<VxObject>& object, Float fromX, Float fromY, Float toX,
                                        Float toY, Float durationOrSpeed, Bool useDuration,
                                        VxTweenOptions* options) {
    return global().linearMotion(object, fromX, fromY, toX, toY, durationOrSpeed, useDuration, options);
}

Ref<QuadMotion> VxTween::quadMotion(const Ref<VxObject>& object, Float fromX, Float fromY, Float controlX,
                                    Float controlY, Float toX, Float toY, Float durationOrSpeed,
                                    Bool useDuration, VxTweenOptions* options) {
    return global().quadMotion(object, fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed,
                               useDuration, options);
}

Ref<CubicMotion> VxTween::cubicMotion(const Ref<VxObject>& object, Float fromX, Float fromY, Float aX,
                                      Float aY, Float bX, Float bY, Float toX, Float toY, Float duration_,
                                      VxTweenOptions* options) {
    return global().cubicMotion(object, fromX, fromY, aX, aY, bX, bY, toX, toY, duration_, options);
}

Ref<CircularMotion> VxTween::circularMotion(const Ref<VxObject>& object, Float centerX, Float centerY,
                                            Float radius, Float angle_, Bool clockwise, Float durationOrSpeed,
                                            Bool useDuration, VxTweenOptions* options) {
    return global().circularMotion(object, centerX, centerY, radius, angle_, clockwise, durationOrSpeed,
                                   useDuration, options);
}

Ref<LinearPath> VxTween::linearPath(const Ref<VxObject>& object, const std::vector<Ref<VxPoint>>& points,
                                    Float durationOrSpeed, Bool useDuration, VxTweenOptions* options) {
    return global().linearPath(object, points, durationOrSpeed, useDuration, options);
}

Ref<QuadPath> VxTween::quadPath(const Ref<VxObject>& object, const std::vector<Ref<VxPoint>>& points,
                                Float durationOrSpeed, Bool useDuration, VxTweenOptions* options) {
    return global().quadPath(object, points, durationOrSpeed, useDuration, options);
}

void VxTween::cancelTweensOf(const VxTweenTarget& object, const std::vector<String>& fieldPaths) {
    global().cancelTweensOf(object, fieldPaths);
}

void VxTween::completeTweensOf(const VxTweenTarget& object, const std::vector<String>& fieldPaths) {
    global().completeTweensOf(object, fieldPaths);
}

// [SECTION] Construction

VxTween::VxTween(VxTweenOptions* options, VxTweenManager* manager_) { applyOptions(options, manager_); }

// Shared by the constructor and reuse(). Without options the callbacks and ease are not touched,
// so they must already be empty, which is why reuse() clears them first.
void VxTween::applyOptions(VxTweenOptions* options, VxTweenManager* manager_) {
    if (options) {
        // Fills a missing type in the caller's own options object, which makes the dereference of
        // o.type below valid.
        VxTweenOptions& o = resolveTweenOptions(*options);
        set_type(*o.type);
        onStart = o.onStart;
        onUpdate = o.onUpdate;
        onComplete = o.onComplete;
        ease = o.ease;
        setDelays(o.startDelay, o.loopDelay);
    } else {
        // The defaults: ONESHOT, no callbacks, no easing, no delays.
        set_type(ONESHOT);
        setDelays(std::nullopt, std::nullopt);
    }
    // Falls back to the global manager, which can itself be null, so later uses of manager test it
    // first.
    manager = manager_ ? manager_ : globalManager.get();
}

VxTween::~VxTween() = default;

// Brings a used tween back to its initial state. Everything must be reset before applyOptions: the
// delay setters act on executions, and set_loopDelay would divide by the zeroed duration if
// executions were still above 0. _destroyCount is deliberately absent from the resets and keeps
// its value.
void VxTween::reuse(VxTweenOptions* options, VxTweenManager* manager_) {
    _targetHint = nullptr;
    _chainedTweens.clear();
    _nextTweenInChain = nullptr;
    _matchKey = _matchKey2 = nullptr;
    _listIndex = 0;
    _pooled = false;
    active = finished = backward = false;
    _running = _waitingForRestart = false;
    executions = 0;
    duration = scale = 0;
    startDelay = loopDelay = 0;
    _secondsSinceStart = _delayToUse = 0;
    onStart = onUpdate = onComplete = nullptr;
    ease = nullptr;
    applyOptions(options, manager_);
}

VxTweenOptions& VxTween::resolveTweenOptions(VxTweenOptions& options) {
    if (!options.type) options.type = ONESHOT;
    return options;
}

// [SECTION] State

Bool VxTween::set_active(Bool value) {
    active = value;
    // A loop that ended while the tween was inactive starts now if value is true. If it is false,
    // restart() merely keeps the tween waiting.
    if (_waitingForRestart) restart();
    return value;
}

Int VxTween::set_type(Int value) {
    // The type is a kind combined with the optional BACKWARD flag. Neither 0 nor BACKWARD alone
    // names a kind, and finish() would then match no branch, so they become ONESHOT and PERSIST
    // with BACKWARD.
    if (value == 0)
        value = ONESHOT;
    else if (value == BACKWARD)
        value = PERSIST | BACKWARD;
    backward = (value & BACKWARD) != 0;
    return type = value;
}

Float VxTween::set_startDelay(Float value) {
    Float d = std::fabs(value);
    // After the first run the delay in use is the loop delay, so a new start delay is then only
    // stored. The sign of a delay is dropped.
    if (executions == 0) _delayToUse = d;
    return startDelay = d;
}

Float VxTween::set_loopDelay(Float value) {
    Float d = std::fabs(value);
    if (executions > 0) {
        // Both values depend on the old delays, so they are read before _delayToUse and loopDelay
        // are replaced.
        Float p = std::max(_secondsSinceStart - _delayToUse, 0.0);
        Float g = std::max(d - loopDelay, 0.0);
        _delayToUse = d;
        _secondsSinceStart = p / duration * duration + g;
    }
    return loopDelay = d;
}

// Linear progress after the delay, without easing or direction, unlike scale. It is held at 0
// during the delay but can pass 1 when the last step overshoots.
Float VxTween::get_percent() const { return std::max(_secondsSinceStart - _delayToUse, 0.0) / duration; }

// Only moves the clock; scale follows at the next update(). With duration 2 and a delay of 1, a
// value of 0.5 sets the clock to 2 seconds.
Float VxTween::set_percent(Float value) {
    _secondsSinceStart = duration * value + _delayToUse;
    return value;
}

VxTween* VxTween::setDelays(std::optional<Float> start_, std::optional<Float> loop_) {
    set_startDelay(start_.value_or(0));
    set_loopDelay(loop_.value_or(0));
    return this;
}

// [SECTION] Running

VxTween* VxTween::start() {
    _waitingForRestart = false;
    _secondsSinceStart = 0;
    // executions has already been raised by finish() when a loop comes back here, so second and
    // later runs wait for loopDelay.
    _delayToUse = executions > 0 ? loopDelay : startDelay;
    // update() divides by duration, so a tween of no length is left inactive. Its finished flag is
    // not changed.
    if (duration == 0) {
        active = false;
        return this;
    }
    active = true;
    // Cleared for each run, so onStart is called again for every loop.
    _running = false;
    finished = false;
    return this;
}

void VxTween::update(Float elapsed) {
    const Float delay = executions > 0 ? loopDelay : startDelay;
    _secondsSinceStart += elapsed;
    if (_secondsSinceStart < delay) return;
    scale = std::max(_secondsSinceStart - delay, 0.0) / duration;
    if (ease) scale = ease(scale);
    // Reversed after easing, so a backward run retraces the forward curve instead of easing from
    // the other end.
    if (backward) scale = 1 - scale;
    // Strictly past the delay: at exactly the delay scale is computed, but onStart waits for the
    // next step. The callback already sees the new scale.
    if (_secondsSinceStart > delay && !_running) {
        _running = true;
        if (onStart) callMember(onStart, this);
    }
    if (_secondsSinceStart >= delay + duration) {
        // Overwrites the eased value, because overshoot or a curve such as expoOut would miss the
        // exact end. This last step raises finished and skips onUpdate.
        scale = backward ? 0 : 1;
        finished = true;
    } else if (onUpdate) {
        callMember(onUpdate, this);
    }
}

void VxTween::finish() {
    // The manager's list may drop the last other handle while this runs.
    Ref<VxTween> self(this);
    // Raised before onComplete, so the callback sees the finished run counted and start() picks
    // the loop delay.
    executions = num::add(executions, 1);
    // Runs before onEnd(), so a tween that the callback adds with then() is still started by this
    // ending.
    if (onComplete) callMember(onComplete, this);
    const Int kind = type & ~BACKWARD;
    if (kind == PERSIST || kind == ONESHOT) {
        onEnd();
        // Puts the clock at the end of a first run, so that get_percent() reports 1 for it.
        _secondsSinceStart = startDelay + duration;
        // A PERSIST tween stays with its manager so it can be started again; a ONESHOT leaves. The
        // manager is read only now because the callbacks above may have cleared it.
        if (kind == ONESHOT)
            if (VxTweenManager* m = manager.get()) m->remove(this);
    } else if (kind == LOOPING || kind == PINGPONG) {
        // Wraps the overshoot into the next loop: with a delay of 0.5, duration 2 and a clock of
        // 2.7, the time past the delay is 2.2, wrapped to 0.2, and scale becomes 0.1. If the tween
        // is active, restart() then sets the clock to 0.
        _secondsSinceStart = std::fmod(_secondsSinceStart - _delayToUse, duration) + _delayToUse;
        scale = std::max(_secondsSinceStart - _delayToUse, 0.0) / duration;
        // The end points bypass the ease, since some curves do not return exactly 0 and 1 there.
        if (ease && scale > 0 && scale < 1) scale = ease(scale);
        if (kind == PINGPONG) {
            backward = !backward;
            // Direction flips first, so the scale already belongs to the coming run: 0.1 becomes
            // 0.9 when it goes backward.
            if (backward) scale = 1 - scale;
        }
        restart();
    }
}

// An inactive tween is not started behind the caller's back; set_active(true) picks up the waiting
// flag later.
void VxTween::restart() {
    if (active)
        start();
    else
        _waitingForRestart = true;
}

// [SECTION] Ending, cancelling, chaining

void VxTween::onEnd() {
    setVarsOnEnd();
    processTweenChain();
}

void VxTween::setVarsOnEnd() {
    set_active(false);
    _running = false;
    finished = true;
}

// Skips onComplete and leaves executions alone, but still runs onEnd(), so the next chained tween
// starts. Use cancelChain() to stop the followers as well.
void VxTween::cancel() {
    Ref<VxTween> self(this);
    onEnd();
    if (VxTweenManager* m = manager.get()) m->remove(this);
}

void VxTween::cancelChain() {
    // The tweens this chain has started, walked without recursion and cancelled deepest
    // first. A chain that leads back to a tween already seen (a script can build a cycle)
    // ends there.
    std::vector<VxTween*> walk;
    // Keeps the followers alive through the second loop, where a cancelled tween may lose its
    // other owners while walk still points to it.
    std::vector<Ref<VxTween>> hold;
    for (VxTween* t = this; t; t = t->_nextTweenInChain.get()) {
        if (std::find(walk.begin(), walk.end(), t) != walk.end()) break;
        walk.push_back(t);
        if (t->_nextTweenInChain) hold.push_back(t->_nextTweenInChain);
    }
    for (size_t i = walk.size(); i-- > 0;) {
        // Must come before cancel(), which would otherwise start the next waiting tween. For A
        // that started B that started C, the order is C, B, A.
        walk[i]->_chainedTweens.clear();
        walk[i]->cancel();
    }
}

// Queues a tween behind this one and returns this one, so a.then(b).then(c) puts both on a and
// they run in the order a, b, c. A null tween is ignored.
VxTween* VxTween::then(const Ref<VxTween>& tween) {
    if (!tween) return this;
    // A tween that is already running is halted and taken out of its manager, so it does not
    // advance until its turn. It keeps its manager pointer, which doNextTween may need.
    tween->setVarsOnEnd();
    if (VxTweenManager* m = tween->manager.get()) m->remove(tween.get(), false);
    _chainedTweens.push_back(tween);
    return this;
}

// A pause is a number tween from 0 to 0 whose only effect is its duration. Without a global
// manager it is built directly, and doNextTween finds a manager for it when its turn comes.
VxTween* VxTween::wait(Float delay) {
    Ref<NumTween> pause;
    if (globalManager) {
        pause = globalManager->num(0, 0, delay);
    } else {
        pause = makeRef<NumTween>(nullptr, nullptr);
        pause->tween(0, 0, delay);
    }
    return then(pause);
}

// Starts the front of the queue. With B and C queued, B is started and inherits C, so each tween
// only has to know what follows it.
void VxTween::processTweenChain() {
    if (_chainedTweens.empty()) return;
    Ref<VxTween> next = std::move(_chainedTweens.front());
    _chainedTweens.erase(_chainedTweens.begin());
    // Remembered so that cancelChain() can follow the tweens that were started.
    _nextTweenInChain = next;
    doNextTween(next);
    // setChain() has taken the entries; clearing leaves this queue in a known empty state after
    // the move.
    _chainedTweens.clear();
}

void VxTween::doNextTween(const Ref<VxTween>& tween) {
    // A tween that something else has already activated is neither restarted nor added again, but
    // it still inherits the rest of the queue.
    if (!tween->active) {
        tween->start();
        // A tween without a manager of its own (destroyed, or made without one) hands the
        // next one to the manager that tween came from.
        VxTweenManager* m = manager.get();
        if (!m) m = tween->manager.get();
        if (m) m->add(tween);
    }
    tween->setChain(std::move(_chainedTweens));
}

// Appends the inherited queue behind the tween's own: if B already has X and receives C, X runs
// before C. The argument refers to the previous tween's list and is emptied here.
void VxTween::setChain(std::vector<Ref<VxTween>>&& previousChain) {
    if (previousChain.empty()) return;
    if (_chainedTweens.empty())
        _chainedTweens = std::move(previousChain);
    else
        _chainedTweens.insert(_chainedTweens.end(), previousChain.begin(), previousChain.end());
    previousChain.clear();
}

// [SECTION] Queries and release

Bool VxTween::isTweenOf(const void*, const String*) const { return false; }

void VxTween::destroy() {
    // Counts destructions; reuse() does not reset it, so the number differs between successive
    // uses of one object.
    _destroyCount = num::add(_destroyCount, 1);
    // Dropping the callbacks, the manager and the chain releases whatever they hold, including
    // references that lead back to this tween.
    ease = nullptr;
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    manager = nullptr;
    _chainedTweens.clear();
    _nextTweenInChain = nullptr;
}

const VxPropertyRegistry& VxTween::classStatics() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.VxTween statics");
        // The builder needs a class, but these constants belong to no object, so an empty type
        // stands in.
        struct Statics {};
        auto constant = [&reg](const char* name, Int value) {
            VxPropertyRegistry::Builder<Statics>(reg).staticReadOnly(name, [value] { return value; });
        };
        constant("PERSIST", PERSIST);
        constant("LOOPING", LOOPING);
        constant("PINGPONG", PINGPONG);
        constant("ONESHOT", ONESHOT);
        constant("BACKWARD", BACKWARD);
        VxProperty manager;
        manager.name = "globalManager";
        manager.type = VxPropertyType::OBJECT;
        manager.nullable = true;
        manager.objectRegistry = &VxPropertyTraits<VxTweenManager>::registry;
        // Looks up the global manager at each read, so a replaced one is seen; without one the
        // target is empty.
        manager.getObject = [](void*) {
            return globalManager ? VxPropertyTraits<VxTweenManager>::target(globalManager.get())
                                 : VxPropertyTarget{};
        };
        reg.add(std::move(manager));
        // The static factories and cancel or complete by object: the global manager's.
        for (const char* name :
             {"tween", "num", "angle", "color", "linearMotion", "quadMotion", "cubicMotion", "circularMotion",
              "linearPath", "quadPath", "cancelTweensOf", "completeTweensOf"}) {
            // Copies the manager's method with its argument limits. The lookup result is
            // dereferenced at once, so each name in the list must exist in the manager's registry.
            VxMethod m = *VxTweenManager::staticProperties().findMethod(nullptr, name).method;
            m.call = [call = m.call](void*, const std::vector<VxValue>& args) {
                // Ignores the object passed in and calls on the global manager as it is at that
                // moment; global() throws when there is none.
                return call(global().propertySelf(), args);
            };
            reg.addMethod(std::move(m));
        }
        return reg;
    }();
    return r;
}

const VxPropertyRegistry& VxTween::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.VxTween");
        // Entries made with prop go through the setters and their side effects, while those made
        // with field write the member directly: setting backward by name does not change type.
        VxPropertyRegistry::Builder<VxTween>(reg)
            .object<VxTweenManager>("manager", [](VxTween& t) { return t.manager.get(); })
            .prop("active", &VxTween::active, &VxTween::set_active)
            .field("duration", &VxTween::duration)
            .prop("type", &VxTween::type, &VxTween::set_type)
            .prop("percent", &VxTween::get_percent, &VxTween::set_percent)
            .field("finished", &VxTween::finished)
            .field("scale", &VxTween::scale)
            .field("backward", &VxTween::backward)
            .field("executions", &VxTween::executions)
            .prop("startDelay", &VxTween::startDelay, &VxTween::set_startDelay)
            .prop("loopDelay", &VxTween::loopDelay, &VxTween::set_loopDelay)
            .field("_secondsSinceStart", &VxTween::_secondsSinceStart)
            .field("_delayToUse", &VxTween::_delayToUse)
            .field("_running", &VxTween::_running)
            .field("_waitingForRestart", &VxTween::_waitingForRestart)
            .object<VxTween>("_nextTweenInChain", [](VxTween& t) { return t._nextTweenInChain.get(); })
            .readOnlyList(
                "_chainedTweens", [](VxTween & t) -> const auto& { return t._chainedTweens; })
            .method("set_active", &VxTween::set_active)
            .method("set_type", &VxTween::set_type)
            .method("set_startDelay", &VxTween::set_startDelay)
            .method("set_loopDelay", &VxTween::set_loopDelay)
            .method("get_percent", &VxTween::get_percent)
            .method("set_percent", &VxTween::set_percent)
            .method("setDelays", &VxTween::setDelays)
            .method("start", &VxTween::start)
            .method("update", &VxTween::update)
            .method("finish", &VxTween::finish)
            .method("restart", &VxTween::restart)
            .method("onEnd", &VxTween::onEnd)
            .method("setVarsOnEnd", &VxTween::setVarsOnEnd)
            .method("cancel", &VxTween::cancel)
            .method("cancelChain", &VxTween::cancelChain)
            .method("then", &VxTween::then)
            .method("addChainedTween", &VxTween::addChainedTween)
            .method("wait", &VxTween::wait)
            .method("processTweenChain", &VxTween::processTweenChain)
            .method("doNextTween",
                    [](VxTween& t, Ref<VxTween> next) {
                        // doNextTween dereferences its argument, so null stops here.
                        if (next) t.doNextTween(next);
                    })
            .method("isTweenOf",
                    [](VxTween& t, const VxValue& object, std::optional<String> field) {
                        // A field that was not given becomes a null pointer; one that was given is
                        // valid only during this call.
                        return t.isTweenOf(object.object.self, field ? &*field : nullptr);
                    })
            .method("destroy", &VxTween::destroy);
        return reg;
    }();
    return r;
}

}  // namespace vexel
