/*
 * Makes tweens, lists them, steps them each update and finds them again by the object or field
 * they animate. Each factory builds and sets up a tween and then hands it to add(); update() steps
 * the active entries of the list and, in a second pass, calls finish() on those that ended. Two
 * tables run parallel to the list: match keys, which let searches skip tweens without a virtual
 * call, and target hints, which serve only prefetching. Removal fills the gap with the last entry
 * in the list and in each table in step with it, so the order of the list is not kept. Destroyed
 * field tweens go to a small pool that the field tween factories draw from. A property registry at
 * the end offers the same operations by name.
 */
#include "vexel/tweens/VxTweenManager.h"
#include "platform/core/Dynamic.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

#include <cstddef>
#include <string_view>
#include <typeinfo>

#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/tweens/VxEase.h"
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

namespace vexel {

namespace {
// Brings a tween to its end at once: an update long enough to pass any delay and duration.
constexpr Float COMPLETE_ELAPSED = 1.79e308;

// Counted in list entries: at i = 0 the update prefetches the tween at 16 and, at half the
// distance, the target hinted for entry 8.
constexpr size_t PREFETCH_AHEAD = 16;
// On a tween's target, its first two lines.
constexpr size_t TARGET_PREFETCH_BYTES = 128;

// Only an active tween without a repeating type can be jumped to its end. ONESHOT | BACKWARD is
// 24, which shares no bit with LOOPING | PINGPONG (6), so it passes; PINGPONG | BACKWARD (20) does
// not.
Bool completes(const VxTween& t) {
    return (t.type & (VxTween::LOOPING | VxTween::PINGPONG)) == 0 && t.active;
}
}  // namespace

VxTweenManager::VxTweenManager() {
    set_visible(false);
    // Reserved once for the whole pool: remove() stops adding at POOL_SIZE, so storing an ended
    // tween does not reallocate.
    _pool.reserve(POOL_SIZE);
    // The signals may not exist when a manager is made. _listening records whether the listener
    // was added, so that the destructor and destroy() take back only what was registered here.
    if (VxG::signals) {
        VxG::signals->preStateSwitch.add(VxListener<void()>(this, &VxTweenManager::clear));
        _listening = true;
    }
}

// Covers a manager that is released without destroy(); after destroy() the flag is false and
// nothing is removed a second time.
VxTweenManager::~VxTweenManager() {
    if (_listening && VxG::signals)
        VxG::signals->preStateSwitch.remove(VxListener<void()>(this, &VxTweenManager::clear));
}

// [SECTION] Factories

Ref<VarTween> VxTweenManager::pooledVarTween(VxTweenOptions* options) {
    // A few from the end: one still held elsewhere stays until its holders let go.
    const size_t n = _pool.size();
    // Looks at no more than eight slots, so the cost stays bounded however full the pool is: with
    // 10 pooled tweens it tries slots 9 down to 2. An empty pool skips the loop and a new tween is
    // made.
    for (size_t k = 0; k < n && k < 8; ++k) {
        Ref<VarTween>& slot = _pool[n - 1 - k];
        // A count of 1 means that the pool's own Ref is the only one. Reusing a tween that someone
        // still holds would turn their ended tween into an unrelated running one.
        if (slot->refCount() != 1) continue;
        Ref<VarTween> t = std::move(slot);
        // The last entry fills the vacated slot, so taking from the middle shifts nothing; the
        // order of the pool has no meaning.
        slot = std::move(_pool.back());
        _pool.pop_back();
        t->reuse(options, this);
        return t;
    }
    return makeRef<VarTween>(options, this);
}

Ref<VarTween> VxTweenManager::tween(const VxTweenTarget& object, const VxTweenFields& fields, Float duration,
                                    VxTweenOptions* options) {
    // Field tweens are the only kind drawn from the pool, matching remove(), which stores no
    // other. The fields are set before add(), so the list does not receive a tween that is still
    // blank.
    Ref<VarTween> t = pooledVarTween(options);
    t->tween(object, fields, duration);
    return add(t);
}

Ref<VarTween> VxTweenManager::tweenRecord(const VxTweenTarget& object, const Dynamic& values, Float duration,
                                          VxTweenOptions* options) {
    Ref<VarTween> t = pooledVarTween(options);
    t->tweenRecord(object, values, duration);
    return add(t);
}

Ref<NumTween> VxTweenManager::num(Float fromValue, Float toValue, Float duration, VxTweenOptions* options,
                                  std::function<void(Float)> tweenFunction) {
    // Made fresh on each call, as are the kinds below. The function is moved into the tween, so a
    // callable with large captures is not copied again here.
    auto t = makeRef<NumTween>(options, this);
    t->tween(fromValue, toValue, duration, std::move(tweenFunction));
    return add(t);
}

Ref<AngleTween> VxTweenManager::angle(const Ref<VxSprite>& sprite, Float fromAngle, Float toAngle,
                                      Float duration, VxTweenOptions* options) {
    auto t = makeRef<AngleTween>(options, this);
    t->tween(fromAngle, toAngle, duration, sprite);
    return add(t);
}

Ref<ColorTween> VxTweenManager::color(const Ref<VxSprite>& sprite, Float duration, VxColor fromColor,
                                      VxColor toColor, VxTweenOptions* options) {
    auto t = makeRef<ColorTween>(options, this);
    t->tween(duration, fromColor, toColor, sprite);
    return add(t);
}

Ref<LinearMotion> VxTweenManager::linearMotion(const Ref<VxObject>& object, Float fromX, Float fromY,
                                               Float toX, Float toY, Float durationOrSpeed, Bool useDuration,
                                               VxTweenOptions* options) {
    auto t = makeRef<LinearMotion>(options, this);
    t->setObject(object);
    t->setMotion(fromX, fromY, toX, toY, durationOrSpeed, useDuration);
    return add(t);
}

Ref<QuadMotion> VxTweenManager::quadMotion(const Ref<VxObject>& object, Float fromX, Float fromY,
                                           Float controlX, Float controlY, Float toX, Float toY,
                                           Float durationOrSpeed, Bool useDuration, VxTweenOptions* options) {
    auto t = makeRef<QuadMotion>(options, this);
    t->setObject(object);
    t->setMotion(fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration);
    return add(t);
}

Ref<CubicMotion> VxTweenManager::cubicMotion(const Ref<VxObject>& object, Float fromX, Float fromY, Float aX,
                                             Float aY, Float bX, Float bY, Float toX, Float toY,
                                             Float duration, VxTweenOptions* options) {
    auto t = makeRef<CubicMotion>(options, this);
    t->setObject(object);
    t->setMotion(fromX, fromY, aX, aY, bX, bY, toX, toY, duration);
    return add(t);
}

Ref<CircularMotion> VxTweenManager::circularMotion(const Ref<VxObject>& object, Float centerX, Float centerY,
                                                   Float radius, Float angle_, Bool clockwise,
                                                   Float durationOrSpeed, Bool useDuration,
                                                   VxTweenOptions* options) {
    auto t = makeRef<CircularMotion>(options, this);
    t->setObject(object);
    t->setMotion(centerX, centerY, radius, angle_, clockwise, durationOrSpeed, useDuration);
    return add(t);
}

Ref<LinearPath> VxTweenManager::linearPath(const Ref<VxObject>& object,
                                           const std::vector<Ref<VxPoint>>& points, Float durationOrSpeed,
                                           Bool useDuration, VxTweenOptions* options) {
    auto t = makeRef<LinearPath>(options, this);
    // Null points are skipped rather than rejected, so a list of three with one null gives a path
    // of two. The points go in before setMotion() is called.
    for (const auto& p : points)
        if (p) t->addPoint(p->x, p->y);
    t->setObject(object);
    t->setMotion(durationOrSpeed, useDuration);
    return add(t);
}

Ref<QuadPath> VxTweenManager::quadPath(const Ref<VxObject>& object, const std::vector<Ref<VxPoint>>& points,
                                       Float durationOrSpeed, Bool useDuration, VxTweenOptions* options) {
    auto t = makeRef<QuadPath>(options, this);
    for (const auto& p : points)
        if (p) t->addPoint(p->x, p->y);
    t->setObject(object);
    t->setMotion(durationOrSpeed, useDuration);
    return add(t);
}

// [SECTION] List operations

VxTween* VxTweenManager::remove(VxTween* tween, Bool destroy_) {
    if (!tween) return nullptr;
    // The list may own the last Ref, and the tween is still read after its slot is overwritten.
    // The result is a plain pointer, so a caller that goes on using the tween needs a Ref of its
    // own.
    Ref<VxTween> held(tween);
    // Happens before the lookup, so a tween that is not in this list is deactivated, and destroyed
    // if asked, all the same.
    tween->set_active(false);
    if (destroy_) tween->destroy();
    size_t i = tween->_listIndex;
    // The stored index is used only if it can be proved: the tween is listed once, the index is in
    // range and that slot really holds it. A tween listed twice has a single index for two slots,
    // so it is searched for, and its first entry is the one removed.
    if (tween->_listings != 1 || i >= _tweens.size() || _tweens[i].get() != tween) {
        i = 0;
        while (i < _tweens.size() && _tweens[i].get() != tween) ++i;
        // Not listed here, so the listing count, the tables and the pool stay untouched.
        if (i == _tweens.size()) return tween;
    }
    --tween->_listings;
    // A table of the same length as the list gets the same move as the list below, which keeps
    // entry i of both about the same tween. A table of another length is not in step and is left
    // alone; syncKeys() and update() rebuild on a difference in length.
    if (_keys.size() == _tweens.size()) {
        _keys[i] = _keys.back();
        _keys.pop_back();
    }
    if (_hints.size() == _tweens.size()) {
        _hints[i] = _hints.back();
        _hints.pop_back();
    }
    // With A, B, C, D listed, removing B (i = 1) puts D into slot 1 and leaves A, D, C.
    _tweens[i] = std::move(_tweens.back());
    _tweens.pop_back();
    // The moved tween must learn its new place, D in the example going from 3 to 1, or its next
    // removal would fall back to the search. When the last entry itself was removed, i equals the
    // new size and nothing has moved.
    if (i < _tweens.size() && _tweens[i]) _tweens[i]->_listIndex = static_cast<uint32_t>(i);
    // Only plain field tweens, destroyed and no longer listed, are made anew.
    if (destroy_ && tween->_listings == 0 && !tween->_pooled && _pool.size() < POOL_SIZE &&
        typeid(*tween) == typeid(VarTween)) {
        // Tested in the condition above, so that removing the same tween again cannot put it into
        // the pool twice and have it handed out for two animations.
        tween->_pooled = true;
        _pool.push_back(Ref<VarTween>(static_cast<VarTween*>(tween)));
    }
    return tween;
}

void VxTweenManager::clear() {
    // The size is read anew on each round and the tween held by a Ref of its own, so that neither
    // depends on the list staying as it was during set_active() and destroy().
    for (size_t i = 0; i < _tweens.size(); ++i) {
        Ref<VxTween> t = _tweens[i];
        if (!t) continue;
        // Counted down once per slot, so a tween listed twice loses both listings. Tweens cleared
        // here do not enter the pool; only remove() fills it.
        --t->_listings;
        t->set_active(false);
        t->destroy();
    }
    // The three are emptied together so that they stay in step. A clear() during update() also
    // ends its stepping loop, which compares with the current size.
    _tweens.clear();
    _keys.clear();
    _hints.clear();
}

void VxTweenManager::completeAll() {
    for (size_t i = 0; i < _tweens.size(); ++i) {
        Ref<VxTween> t = _tweens[i];
        // Only steps the tween. finish() is not called from here but by the second pass of
        // update(), so the end behaviour of the type follows when the manager updates again.
        if (t && completes(*t)) t->update(COMPLETE_ELAPSED);
    }
}

void VxTweenManager::forEach(const std::function<void(VxTween*)>& function) {
    for (size_t i = 0; i < _tweens.size(); ++i) {
        // The copy keeps the tween alive through the call even if the function drops it from the
        // list. An empty slot reaches the function as null.
        Ref<VxTween> t = _tweens[i];
        function(t.get());
    }
}

void VxTweenManager::forEachTweensOf(const VxTweenTarget& object, const std::vector<String>& fieldPaths,
                                     const std::function<void(VxTween*)>& function) {
    if (!object) throw Error("Cannot cancel tween variables of an object that is null.");
    // Must come before the walks below, which trust the key table to rule tweens out.
    syncKeys();
    if (fieldPaths.empty()) {
        const void* id = object.identity();
        walkBackward(
            id,
            [id](const VxTween& t, const MatchKeys* keys) {
                // The key comparison comes first because it is cheap; the virtual isTweenOf()
                // decides only for tweens the keys leave open, and for entries without usable
                // keys.
                return !(keys && ruledOut(*keys, id)) && t.isTweenOf(id);
            },
            function);
        return;
    }
    // Each path is resolved to the object owning its last member; paths that do not lead
    // to an object match nothing.
    struct Pair {
        // Borrowed for the length of the search, not owned.
        const void* object;
        String field;
    };
    std::vector<Pair> pairs;
    pairs.reserve(fieldPaths.size());
    for (const String& path : fieldPaths) {
        // For "scale.x" the loop looks up "scale" on the object, steps into that member and leaves
        // "x", giving the pair (scale object, "x"). A path without a dot, such as "alpha", skips
        // the loop and pairs with the object itself. The last name is not looked up here;
        // isTweenOf() judges it.
        VxPropertyTarget target = object.target;
        std::string_view rest = path;
        for (size_t dot = rest.find('.'); target && dot != std::string_view::npos; dot = rest.find('.')) {
            // The getter is called with the self that the lookup returned, not with target.self,
            // since the property may have been found on another view of the object, such as its
            // parent class.
            VxPropertyRegistry::Found f = target.registry->find(target.self, rest.substr(0, dot));
            target = f.property && f.property->type == VxPropertyType::OBJECT ? f.property->getObject(f.self)
                                                                              : VxPropertyTarget{};
            rest.remove_prefix(dot + 1);
        }
        if (target) pairs.push_back({target.self, String(rest)});
    }
    // A single path needs no loop over pairs for each tween, and its one owner can serve the fast
    // skipping.
    if (pairs.size() == 1) {
        const void* owner = pairs[0].object;
        const String* field = &pairs[0].field;
        walkBackward(
            owner,
            [owner, field](const VxTween& t, const MatchKeys* keys) {
                return !(keys && ruledOut(*keys, owner)) && t.isTweenOf(owner, field);
            },
            function);
        return;
    }
    // No path led to an object, so there is nothing to search for; an empty list must not be taken
    // for "all fields" here.
    if (pairs.empty()) return;
    // Paths owned by one object ("x", "y") let the table rule tweens out; mixed owners ask.
    const void* sharedOwner = pairs[0].object;
    // For "x" and "y" the owner stays the object. For "x" and "scale.x" it becomes null, which
    // turns off the run skipping in walkBackward(), because a tween ruled out for one owner may
    // still belong to the other.
    for (const Pair& pair : pairs)
        if (pair.object != sharedOwner) sharedOwner = nullptr;
    // One matching pair is enough, so a tween that moves both "x" and "y" is passed to the
    // function once for its entry, not once per path.
    walkBackward(
        sharedOwner,
        [&pairs](const VxTween& t, const MatchKeys* keys) {
            for (const Pair& pair : pairs)
                if (!(keys && ruledOut(*keys, pair.object)) && t.isTweenOf(pair.object, &pair.field))
                    return true;
            return false;
        },
        function);
}

// Calls the function for each listed tween that the match accepts. The match gets the tween's
// keys, or null when the table has no entry for it. A null object means that no single key can
// exclude a tween, so each one goes to the match.
template <class Match>
void VxTweenManager::walkBackward(const void* object, const Match& match,
                                  const std::function<void(VxTween*)>& function) {
    // Walked from the end, so that removing the current tween (which moves the last one,
    // already seen, into its place) keeps the walk valid; indices past a list that shrank
    // by more than one are skipped. The list changes only inside the function, so its
    // storage is read again only after a call.
    const Ref<VxTween>* tweens = _tweens.data();
    size_t count = _tweens.size();
    const MatchKeys* keys = _keys.data();
    size_t keyCount = _keys.size();
    for (size_t i = count; i-- > 0;) {
        // If the list shrinks from 10 to 4 during the call at i = 7, then 6, 5 and 4 are passed
        // over and the walk goes on at 3.
        if (i >= count) continue;
        // A run of entries whose keys rule the object out is passed over in a tight loop
        // that reads only the two tables.
        if (object && i < keyCount) {
            // An entry is skipped only if it describes the tween in that slot, has a first key,
            // and neither key is the object. The plain & evaluates all four tests without
            // branching, which is harmless because they only compare pointers already in range.
            auto skips = [&](size_t j) {
                const MatchKeys& k = keys[j];
                return (k.tween == tweens[j].get()) & (k.key != nullptr) & (k.key != object) &
                       (k.key2 != object);
            };
            // Four at a time without a branch each, then one by one.
            while (i >= 4 && (skips(i) & skips(i - 1) & skips(i - 2) & skips(i - 3))) i -= 4;
            // From i = 9 with nothing matching, the loop above goes to 5 and then to 1, and this
            // one checks 1 and 0. Requiring i >= 4 there keeps the unsigned index from wrapping;
            // here the test for 0 does, and reaching it means that no entry is left.
            while (skips(i)) {
                if (i == 0) return;
                --i;
            }
        }
        VxTween* t = tweens[i].get();
        if (!t) continue;
        // An entry that is not this tween's (the list was written directly) rules nothing out.
        const MatchKeys* k = i < keyCount && keys[i].tween == t ? &keys[i] : nullptr;
        if (!match(*t, k)) continue;
        // Taken only for a match, so tweens passed over cost no reference counting. The function
        // may cancel the tween and so drop the list's Ref.
        Ref<VxTween> held(t);
        function(t);
        // The function may have added or removed tweens, which can move the storage of both
        // vectors, so pointers and sizes are all fetched again.
        tweens = _tweens.data();
        count = _tweens.size();
        keys = _keys.data();
        keyCount = _keys.size();
    }
}

void VxTweenManager::syncKeys() {
    // Rebuilt when the length differs or any listed tween has reported new keys. The epoch is
    // shared by all managers, so a change in one makes the others rebuild at their next search
    // too. Equal lengths do not prove that the entries line up, which is why walkBackward()
    // compares the tween in each entry as well.
    if (_keys.size() == _tweens.size() && _keysEpoch == VxTween::matchKeysEpoch) return;
    _keys.clear();
    _keys.reserve(_tweens.size());
    for (const Ref<VxTween>& t : _tweens) _keys.push_back(keysOf(t.get()));
    _keysEpoch = VxTween::matchKeysEpoch;
}

void VxTweenManager::cancelTweensOf(const VxTweenTarget& object, const std::vector<String>& fieldPaths) {
    // cancel() takes the tween out of the list in the middle of the walk, which the backward order
    // and the held Ref allow for.
    forEachTweensOf(object, fieldPaths, [](VxTween* t) { t->cancel(); });
}

void VxTweenManager::completeTweensOf(const VxTweenTarget& object, const std::vector<String>& fieldPaths) {
    forEachTweensOf(object, fieldPaths, [](VxTween* t) {
        // Tested right before each update, since the callbacks of a tween completed earlier in the
        // walk may have deactivated this one. Repeating tweens are left running.
        if (completes(*t)) t->update(COMPLETE_ELAPSED);
    });
}

// [SECTION] Update

Bool VxTweenManager::prefetchesStepState(const VarTween& t) {
    // Offsets are measured on a live tween from the address of its VxTween base, the same address
    // that update() prefetches from. The range has to cover `active`, the start of `ease` and the
    // whole of _steps; a member moved out of it makes this answer false.
    const auto* base = static_cast<const char*>(static_cast<const void*>(static_cast<const VxTween*>(&t)));
    const auto offset = [base](const void* field) { return size_t(static_cast<const char*>(field) - base); };
    // What a step of a field tween with up to two members reads, from the base's running
    // state to the end of the inline step records.
    return offset(&t.active) >= PREFETCH_HOT_BEGIN && offset(&t.ease) < PREFETCH_HOT_END &&
           offset(&t._steps) + sizeof(t._steps) <= PREFETCH_HOT_END;
}

void VxTweenManager::update(Float elapsed) {
    // A callback may drop the last outside Ref to the manager; this one keeps its members valid
    // until the function returns.
    Ref<VxTweenManager> self(this);
    // The ended list holds its tweens, so a callback that removes one cannot free it before
    // its finish runs. An update called from inside a callback gets a list of its own.
    std::vector<Ref<VxTween>> nested;
    // The outermost call uses the member list, whose storage survives clear() and is reused by the
    // next update. A nested call sees _updating at 1 and takes the local list, so it neither
    // finishes nor clears the tweens collected by the outer one.
    std::vector<Ref<VxTween>>& ended = _updating > 0 ? nested : _ended;
    ++_updating;
    struct Done {
        Int& depth;
        std::vector<Ref<VxTween>>& list;
        // Runs on an exception from a callback too. Without it _updating would stay raised, and
        // later updates would all count as nested. Being declared after `self` and `nested`, it is
        // destroyed before them, while both are still valid.
        ~Done() {
            list.clear();
            --depth;
        }
    } done{_updating, ended};
    // On a difference in length the hints start over as null, which costs only some prefetches
    // until the tweens have been stepped again.
    if (_hints.size() != _tweens.size()) _hints.assign(_tweens.size(), nullptr);
    for (size_t i = 0; i < _tweens.size(); ++i) {
        // Long lists outgrow the caches: start loading a tween a few tweens ahead, and the
        // target of the one half as far ahead (from the hints, which are read in order and
        // so are loaded by now).
        if (i + PREFETCH_AHEAD < _tweens.size()) {
            // The pointer is used as an address only. A prefetch of a null or stale address does
            // not fault, so no check is needed. The hot range is requested in steps of 64 bytes.
            const char* ahead = reinterpret_cast<const char*>(_tweens[i + PREFETCH_AHEAD].get());
            __builtin_prefetch(ahead);
            for (size_t line = PREFETCH_HOT_BEGIN; line < PREFETCH_HOT_END; line += 64)
                __builtin_prefetch(ahead + line);
        }
        if (i + PREFETCH_AHEAD / 2 < _hints.size())
            if (const char* target = static_cast<const char*>(_hints[i + PREFETCH_AHEAD / 2]))
                for (size_t line = 0; line < TARGET_PREFETCH_BYTES; line += 64)
                    __builtin_prefetch(target + line);
        VxTween* t = _tweens[i].get();
        // Inactive tweens stay in the list and are passed over before a Ref is taken.
        if (!t || !t->active) continue;
        Ref<VxTween> held(t);
        t->update(elapsed);
        // A tween finds its target when it first runs; the hints learn it here. After a
        // callback changed the list the entry may be another tween's: a useless load, no more.
        if (i < _hints.size()) _hints[i] = t->_targetHint;
        // Ended tweens are only collected here. Calling finish() at once could change the list
        // under the loop, since ending a tween may remove it and move the last entry into its
        // slot. Moving the Ref hands over the hold without touching the count.
        if (t->finished) ended.push_back(std::move(held));
    }
    for (size_t i = 0; i < ended.size(); ++i) {
        // Moved out so that each tween is let go right after its own finish(), not when the whole
        // list is cleared.
        Ref<VxTween> t = std::move(ended[i]);
        t->finish();
    }
}

void VxTweenManager::destroy() {
    VxBasic::destroy();
    if (_listening && VxG::signals)
        VxG::signals->preStateSwitch.remove(VxListener<void()>(this, &VxTweenManager::clear));
    // Tells the destructor that the listener is already gone.
    _listening = false;
}

// [SECTION] Members by name

namespace {

// The options of a tween made by name: a record of "type", "startDelay", "loopDelay" and
// "ease" (the name of an easing function). Callbacks are functions, given by code only.
struct NamedOptions {
    VxTweenOptions options;
    bool given = false;
    // Points into this object, so it must outlive the factory call; the methods below keep it in a
    // local for that reason. A default type that gets written back lands in this copy, not in the
    // caller's record.
    VxTweenOptions* get() { return given ? &options : nullptr; }
};

NamedOptions optionsOf(const std::optional<Dynamic>& record) {
    NamedOptions o;
    // Absent and null both leave `given` false, so the factory receives a null pointer and uses
    // its defaults.
    if (!record || record->is_null()) return o;
    if (!record->is_object())
        throw Error("Tween options by name are a record, not " + platform::dynamicToString(*record));
    o.given = true;
    // Any key outside the four known ones throws, so a misspelled "startdelay" is reported instead
    // of being ignored.
    for (const auto& [key, value] : record->items()) {
        if (key == "type") {
            if (!detail::dynamicFitsInt(value)) throw Error("The tween option \"type\" takes an Int");
            o.options.type = value.get<Int>();
        } else if (key == "startDelay" || key == "loopDelay") {
            if (!value.is_number()) throw Error("The tween option \"" + key + "\" takes a Float");
            (key == "startDelay" ? o.options.startDelay : o.options.loopDelay) =
                platform::dynamicToFloat(value);
        } else if (key == "ease") {
            // A value that is not a string becomes a null function and so ends in the same error
            // as a name without an easing function.
            VxEaseFunction ease = value.is_string() ? VxEase::byName(value.get<String>()) : nullptr;
            if (!ease)
                throw Error("The tween option \"ease\" takes the name of an easing function, not " +
                            platform::dynamicToString(value));
            o.options.ease = ease;
        } else {
            throw Error("Tween options by name have no \"" + key + "\"");
        }
    }
    return o;
}

VxTweenTarget targetOf(const VxValue& object) { return VxTweenTarget::of(object.object); }

// Absent paths become an empty list, which the searches read as every field of the object.
std::vector<String> pathsOf(const std::optional<std::vector<String>>& paths) {
    return paths ? *paths : std::vector<String>{};
}

using Opt = std::optional<Dynamic>;
using OptF = std::optional<Float>;
using OptB = std::optional<Bool>;

}  // namespace

const VxPropertyRegistry& VxTweenManager::staticProperties() {
    // Built once, on the first call, and shared from then on; the language makes this
    // initialisation thread-safe. The parent registry and the conversion to VxBasic let inherited
    // members be found through this one.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.VxTweenManager", &VxBasic::staticProperties(),
                               &vxToParent<VxTweenManager, VxBasic>);
        using M = VxTweenManager;
        // Arguments left out get their defaults in these lambdas: a duration of 1, useDuration
        // true, `start` of add false and `destroy` of remove true.
        VxPropertyRegistry::Builder<M>(reg)
            .readOnlyList(
                "_tweens", [](M & m) -> const auto& { return m._tweens; })
            .method("tween",
                    [](M& m, const VxValue& object, const Dynamic& values, OptF duration, Opt options) {
                        // Parsed before the factory runs, so a bad option throws before a tween
                        // has been made or listed.
                        NamedOptions o = optionsOf(options);
                        return m.tween(targetOf(object), values, duration.value_or(1), o.get());
                    })
            .method("num",
                    [](M& m, Float from, Float to, OptF duration, Opt options) {
                        NamedOptions o = optionsOf(options);
                        return m.num(from, to, duration.value_or(1), o.get());
                    })
            .method("angle",
                    [](M& m, Ref<VxSprite> sprite, Float from, Float to, OptF duration, Opt options) {
                        NamedOptions o = optionsOf(options);
                        return m.angle(sprite, from, to, duration.value_or(1), o.get());
                    })
            .method("color",
                    [](M& m, Ref<VxSprite> sprite, OptF duration, std::optional<Int> from,
                       std::optional<Int> to, Opt options) {
                        NamedOptions o = optionsOf(options);
                        // Colours arrive as plain integers, and an absent one counts as 0.
                        return m.color(sprite, duration.value_or(1), VxColor(from.value_or(0)),
                                       VxColor(to.value_or(0)), o.get());
                    })
            .method("linearMotion",
                    [](M& m, Ref<VxObject> object, Float fromX, Float fromY, Float toX, Float toY,
                       OptF duration, OptB useDuration, Opt options) {
                        NamedOptions o = optionsOf(options);
                        return m.linearMotion(object, fromX, fromY, toX, toY, duration.value_or(1),
                                              useDuration.value_or(true), o.get());
                    })
            .method("quadMotion",
                    [](M& m, Ref<VxObject> object, Float fromX, Float fromY, Float controlX, Float controlY,
                       Float toX, Float toY, OptF duration, OptB useDuration, Opt options) {
                        NamedOptions o = optionsOf(options);
                        return m.quadMotion(object, fromX, fromY, controlX, controlY, toX, toY,
                                            duration.value_or(1), useDuration.value_or(true), o.get());
                    })
            .method("cubicMotion",
                    [](M& m, Ref<VxObject> object, Float fromX, Float fromY, Float aX, Float aY, Float bX,
                       Float bY, Float toX, Float toY, OptF duration, Opt options) {
                        NamedOptions o = optionsOf(options);
                        return m.cubicMotion(object, fromX, fromY, aX, aY, bX, bY, toX, toY,
                                             duration.value_or(1), o.get());
                    })
            .method("circularMotion",
                    [](M& m, Ref<VxObject> object, Float centerX, Float centerY, Float radius, Float angle,
                       Bool clockwise, OptF duration, OptB useDuration, Opt options) {
                        NamedOptions o = optionsOf(options);
                        return m.circularMotion(object, centerX, centerY, radius, angle, clockwise,
                                                duration.value_or(1), useDuration.value_or(true), o.get());
                    })
            .method("linearPath",
                    [](M& m, Ref<VxObject> object, std::optional<std::vector<Ref<VxPoint>>> points,
                       OptF duration, OptB useDuration, Opt options) {
                        NamedOptions o = optionsOf(options);
                        // Without points the path is made from an empty list, rather than the call
                        // being refused here.
                        return m.linearPath(object, points ? *points : std::vector<Ref<VxPoint>>{},
                                            duration.value_or(1), useDuration.value_or(true), o.get());
                    })
            .method("quadPath",
                    [](M& m, Ref<VxObject> object, std::optional<std::vector<Ref<VxPoint>>> points,
                       OptF duration, OptB useDuration, Opt options) {
                        NamedOptions o = optionsOf(options);
                        return m.quadPath(object, points ? *points : std::vector<Ref<VxPoint>>{},
                                          duration.value_or(1), useDuration.value_or(true), o.get());
                    })
            .method("cancelTweensOf",
                    [](M& m, const VxValue& object, std::optional<std::vector<String>> paths) {
                        m.cancelTweensOf(targetOf(object), pathsOf(paths));
                    })
            .method("completeTweensOf",
                    [](M& m, const VxValue& object, std::optional<std::vector<String>> paths) {
                        m.completeTweensOf(targetOf(object), pathsOf(paths));
                    })
            .method("add",
                    [](M& m, Ref<VxTween> tween, OptB start) { return m.add(tween, start.value_or(false)); })
            .method("remove", [](M& m, VxTween* tween,
                                 OptB destroy) { return m.remove(tween, destroy.value_or(true)); })
            .method("clear", &M::clear)
            .method("completeAll", &M::completeAll)
            .method("update", &M::update)
            .method("destroy", &M::destroy);
        return reg;
    }();
    return r;
}

}  // namespace vexel
