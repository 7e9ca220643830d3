/*
 * Keeps a sprite's animations by name, runs at most one of them as the current one, and puts the
 * chosen frame on the sprite. Animations are either objects in a list or, after addSet, entries of
 * a shared set that become objects when first looked up; unshare turns the second form into the
 * first before the list is changed. update drives the current animation, or the prerotated one
 * when there is none, and set_frameIndex gives the sprite its frame and fires the callback. Each
 * change of the current or prerotated animation must be followed by noteIdle. Callbacks may
 * destroy the sprite, so methods hold references across them.
 */
#include "vexel/animation/VxAnimationController.h"

#include <algorithm>

#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimationSet.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/math/VxRandom.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSort.h"

namespace vexel {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(std::string_view text, std::string_view postfix) {
    return text.size() >= postfix.size() &&
           text.compare(text.size() - postfix.size(), postfix.size(), postfix) == 0;
}

// The text between the first `start` and the last `postfixLength` characters of a name, by
// the substring rule: both bounds clamped to the text and exchanged when the first passes
// the second.
std::string_view middle(std::string_view name, size_t start, size_t postfixLength) {
    // For "run_07.png" with start 4 and postfix length 4, the bounds are 4 and 6 and the result is
    // "07". When prefix and postfix overlap, as in "ab" with 2 and 1, the bounds 2 and 1 are
    // exchanged and give "b".
    const size_t len = name.size();
    size_t a = std::min(start, len);
    size_t b = postfixLength >= len ? 0 : len - postfixLength;
    if (a > b) std::swap(a, b);
    return name.substr(a, b - a);
}

// Null when the sprite is gone or has no frames. The callers test this before they build an index
// list.
VxFramesCollection* collectionOf(const WeakRef<VxSprite>& sprite) {
    VxSprite* s = sprite.get();
    return s ? s->get_frames().get() : nullptr;
}

}  // namespace

VxAnimationController::VxAnimationController(VxSprite* sprite)
    : _sprite(sprite), _animations(std::make_unique<AnimationMap>()) {
    // A new controller has neither a current nor a prerotated animation, so it starts as the
    // sprite's idle one.
    noteIdle();
}

VxAnimationController::~VxAnimationController() {
    // Clearing the animations runs noteIdle, which enters this controller in the sprite as idle.
    // The entry has to be taken back afterwards, or the sprite would keep a pointer to a dead
    // object.
    destroyAnimations();
    forgetIdle();
}

// Keeps the sprite's idleAnimation_ in step with this controller: set while there is nothing to
// update, cleared otherwise. It clears the pointer only when it is its own, so another
// controller's entry stays. A call left out after a change would leave the sprite with the wrong
// answer.
void VxAnimationController::noteIdle() {
    VxSprite* sprite = _sprite.get();
    if (!sprite) return;
    if (!_curAnim && !_prerotated)
        sprite->idleAnimation_ = this;
    else if (sprite->idleAnimation_ == this)
        sprite->idleAnimation_ = nullptr;
}

void VxAnimationController::forgetIdle() {
    if (VxSprite* sprite = _sprite.get())
        if (sprite->idleAnimation_ == this) sprite->idleAnimation_ = nullptr;
}

// Finds the list entry of a name, or null. While a set is in use the lookup may add the entry, so
// this is not a pure read. The pointer leads into a vector: adding or erasing entries can make it
// invalid, so it must not be kept across such calls.
VxAnimationController::AnimationMap::value_type* VxAnimationController::findEntry(
    std::string_view name) const {
    if (_set) return madeEntry(name);
    if (!_animations) return nullptr;
    for (auto& entry : *_animations)
        if (entry.first == name) return &entry;
    return nullptr;
}

VxAnimationController::AnimationMap::value_type* VxAnimationController::madeEntry(
    std::string_view name) const {
    const VxAnimationSet::Entry* e = _set->find(name);
    // Null for a name the set does not have; such a name must not create an animation.
    if (!e || !_animations) return nullptr;
    for (auto& entry : *_animations)
        if (entry.first == e->name) return &entry;
    // Made on first use, for this controller (the set itself is shared and not changed).
    auto* self = const_cast<VxAnimationController*>(this);
    // A sprite of a set mostly shows one to three of its animations: room for those at once.
    if (_animations->capacity() == 0) _animations->reserve(std::min<size_t>(_set->entries().size(), 3));
    _animations->emplace_back(
        e->name, makeRef<VxAnimation>(self, e->name, e->frames, e->frameRate, e->looped, e->flipX, e->flipY));
    return &_animations->back();
}

// Gives this controller its own full list in place of the shared set. Animations already made are
// moved over as they are, so the current one and references held elsewhere stay valid. With a set
// of idle, run and jump of which only run was made, the list becomes a new idle, the same run and
// a new jump, in the set's order.
void VxAnimationController::unshare() const {
    if (!_set) return;
    const std::shared_ptr<const VxAnimationSet> set = std::move(_set);
    // From here on findEntry searches the plain list.
    _set = nullptr;
    if (!_animations) return;
    AnimationMap made = std::move(*_animations);
    // A moved-from vector has no promised content, so it is emptied before it is filled again.
    _animations->clear();
    _animations->reserve(set->entries().size());
    auto* self = const_cast<VxAnimationController*>(this);
    for (const VxAnimationSet::Entry& e : set->entries()) {
        auto it = std::find_if(made.begin(), made.end(),
                               [&](const AnimationMap::value_type& m) { return m.first == e.name; });
        if (it != made.end())
            _animations->emplace_back(e.name, std::move(it->second));
        else
            _animations->emplace_back(e.name, makeRef<VxAnimation>(self, e.name, e.frames, e.frameRate,
                                                                   e.looped, e.flipX, e.flipY));
    }
}

// [SECTION] Adding

void VxAnimationController::store(const String& name, FrameList frames, Float frameRate, Bool looped,
                                  Bool flipX, Bool flipY) {
    // Nothing is stored for an empty list, and an animation that already has this name stays in
    // place.
    if (!frames || frames->empty()) return;
    // Needed before the lookup: while a set is in use, findEntry asks only the set, so an added
    // name would not be found.
    unshare();
    // The map is null after destroy, and while clearAnimations is destroying the old entries.
    if (!_animations) _animations = std::make_unique<AnimationMap>();
    auto animation = makeRef<VxAnimation>(this, name, std::move(frames), frameRate, looped, flipX, flipY);
    // A replaced animation is neither stopped nor destroyed here. If it is the current one,
    // _curAnim still holds it and it goes on playing until another is chosen.
    if (auto* entry = findEntry(name))
        entry->second = std::move(animation);
    else
        _animations->emplace_back(name, std::move(animation));
}

void VxAnimationController::add(const String& name, FrameList frames, Float frameRate, Bool looped,
                                Bool flipX, Bool flipY) {
    if (!frames) return;
    VxSprite* sprite = _sprite.get();
    const Int numFrames = sprite ? sprite->numFrames : 0;
    // When every index is below numFrames the caller's list itself is stored and shared. Otherwise
    // a filtered copy is made and the caller's list stays as it was: with 4 frames, {0, 3, 7}
    // becomes {0, 3}. On a sprite without frames {0, 1} becomes empty and store adds nothing, so
    // the frames must be loaded before the animations are added.
    const bool anyOut =
        std::any_of(frames->begin(), frames->end(), [numFrames](Int i) { return i >= numFrames; });
    if (anyOut) {
        auto kept = std::make_shared<std::vector<Int>>();
        kept->reserve(frames->size());
        for (Int i : *frames)
            if (i < numFrames) kept->push_back(i);
        frames = std::move(kept);
    }
    store(name, std::move(frames), frameRate, looped, flipX, flipY);
}

void VxAnimationController::add(const String& name, const std::vector<Int>& frames, Float frameRate,
                                Bool looped, Bool flipX, Bool flipY) {
    // Copied into a list of its own, so later appends do not reach the caller's vector.
    add(name, std::make_shared<std::vector<Int>>(frames), frameRate, looped, flipX, flipY);
}

void VxAnimationController::addByNames(const String& name, const std::vector<String>& frameNames,
                                       Int frameRate, Bool looped, Bool flipX, Bool flipY) {
    if (!collectionOf(_sprite)) return;
    auto indices = std::make_shared<std::vector<Int>>();
    // Names the collection lacks are skipped. If none is found the list stays empty and store adds
    // nothing. The other lookups below behave the same way.
    byNamesHelper(*indices, frameNames);
    store(name, std::move(indices), frameRate, looped, flipX, flipY);
}

void VxAnimationController::addByPrefix(const String& name, const String& prefix, Int frameRate, Bool looped,
                                        Bool flipX, Bool flipY) {
    if (!collectionOf(_sprite)) return;
    auto indices = std::make_shared<std::vector<Int>>();
    byPrefixHelper(*indices, prefix);
    store(name, std::move(indices), frameRate, looped, flipX, flipY);
}

void VxAnimationController::addByIndices(const String& name, const String& prefix,
                                         const std::vector<Int>& indices, const String& postfix,
                                         Int frameRate, Bool looped, Bool flipX, Bool flipY) {
    if (!collectionOf(_sprite)) return;
    auto list = std::make_shared<std::vector<Int>>();
    byIndicesHelper(*list, prefix, indices, postfix);
    store(name, std::move(list), frameRate, looped, flipX, flipY);
}

void VxAnimationController::addByStringIndices(const String& name, const String& prefix,
                                               const std::vector<String>& indices, const String& postfix,
                                               Int frameRate, Bool looped, Bool flipX, Bool flipY) {
    if (!collectionOf(_sprite)) return;
    auto list = std::make_shared<std::vector<Int>>();
    byStringIndicesHelper(*list, prefix, indices, postfix);
    store(name, std::move(list), frameRate, looped, flipX, flipY);
}

void VxAnimationController::addSet(const std::shared_ptr<const VxAnimationSet>& set) {
    if (!set) return;
    VxSprite* sprite = _sprite.get();
    const Int numFrames = sprite ? sprite->numFrames : 0;
    // The set can be shared only if nothing has been added yet and the sprite has all of its
    // frames, since shared entries are not filtered. With 8 frames a set whose highest index is 7
    // is shared, while one that reaches 8 takes the slower path below. The map must exist because
    // madeEntry puts its animations there.
    if (!_set && _animations && _animations->empty() && set->maxFrame() < numFrames) {
        if (!set->entries().empty()) _set = set;
        return;
    }
    // Added one by one, as add does, with the frames the sprite lacks left out.
    for (const VxAnimationSet::Entry& e : set->entries())
        add(e.name, e.frames, e.frameRate, e.looped, e.flipX, e.flipY);
}

// [SECTION] Appending

void VxAnimationController::extend(const String& name, const std::vector<Int>& indices) {
    // The indices come from the helpers, which look them up in the collection, so unlike in append
    // they are not compared with numFrames. The list is null once an animation has been destroyed.
    Ref<VxAnimation> animation = getByName(name);
    if (!animation || !animation->frames) return;
    animation->frames->insert(animation->frames->end(), indices.begin(), indices.end());
}

void VxAnimationController::append(const String& name, const std::vector<Int>& frames) {
    Ref<VxAnimation> animation = getByName(name);
    if (!animation || !animation->frames) return;
    VxSprite* sprite = _sprite.get();
    const Int numFrames = sprite ? sprite->numFrames : 0;
    // The list grows in place. A running animation reads its length at each step, so it plays the
    // new frames without a restart.
    for (Int i : frames)
        if (i < numFrames) animation->frames->push_back(i);
}

void VxAnimationController::appendByNames(const String& name, const std::vector<String>& frameNames) {
    // exists is asked first because it makes no animation; in a set, extend makes it when there is
    // something to look up for it.
    if (!exists(name) || !collectionOf(_sprite)) return;
    std::vector<Int> indices;
    byNamesHelper(indices, frameNames);
    extend(name, indices);
}

void VxAnimationController::appendByPrefix(const String& name, const String& prefix) {
    if (!exists(name) || !collectionOf(_sprite)) return;
    std::vector<Int> indices;
    byPrefixHelper(indices, prefix);
    extend(name, indices);
}

void VxAnimationController::appendByIndices(const String& name, const String& prefix,
                                            const std::vector<Int>& indices, const String& postfix) {
    if (!exists(name) || !collectionOf(_sprite)) return;
    std::vector<Int> list;
    byIndicesHelper(list, prefix, indices, postfix);
    extend(name, list);
}

void VxAnimationController::appendByStringIndices(const String& name, const String& prefix,
                                                  const std::vector<String>& indices, const String& postfix) {
    if (!exists(name) || !collectionOf(_sprite)) return;
    std::vector<Int> list;
    byStringIndicesHelper(list, prefix, indices, postfix);
    extend(name, list);
}

// [SECTION] Playing

void VxAnimationController::play(std::optional<std::string_view> animName, Bool force, Bool reversed,
                                 Int frame) {
    if (!animName) {
        // stop fires no finish callback, and the sprite keeps the frame it shows.
        if (_curAnim) _curAnim->stop();
        _curAnim = nullptr;
        noteIdle();
        return;
    }
    Ref<VxAnimation> next = getByName(*animName);
    // An unknown name changes nothing: the current animation plays on.
    if (!next) return;

    Ref<VxAnimationController> self(this);  // callbacks of play may destroy the sprite
    // These stay false when nothing was current or the same name is asked for again. An animation
    // with a flip then marks the sprite dirty even on a repeated call.
    Bool oldFlipX = false, oldFlipY = false;
    // An animation with the same name is not stopped, because play without force must still see it
    // running in order to let it continue.
    if (_curAnim && _curAnim->name != *animName) {
        oldFlipX = _curAnim->flipX;
        oldFlipY = _curAnim->flipY;
        _curAnim->stop();
    }
    // Made current before it plays, so callbacks fired by its first frame already see the new
    // animation through this controller.
    _curAnim = next;
    noteIdle();
    next->play(force, reversed, frame);
    // The current animation may have changed in a callback of play; the flips compared
    // are those of the animation asked for.
    if (oldFlipX != next->flipX || oldFlipY != next->flipY) {
        if (VxSprite* sprite = _sprite.get()) sprite->dirty = true;
    }
}

void VxAnimationController::pause() {
    if (_curAnim) _curAnim->pause();
}

void VxAnimationController::resume() {
    if (_curAnim) _curAnim->resume();
}

void VxAnimationController::stop() {
    if (_curAnim) _curAnim->stop();
}

void VxAnimationController::finish() {
    // finish, reset and reverse can fire callbacks that replace the current animation, so a local
    // reference keeps it alive until the call returns. pause, resume and stop only set flags and
    // need none.
    if (Ref<VxAnimation> a = _curAnim) a->finish();
}

void VxAnimationController::reset() {
    if (Ref<VxAnimation> a = _curAnim) a->reset();
}

void VxAnimationController::reverse() {
    if (Ref<VxAnimation> a = _curAnim) a->reverse();
}

void VxAnimationController::randomFrame() {
    // The current animation is dropped, or its next step would replace the random frame.
    if (_curAnim) {
        _curAnim->stop();
        _curAnim = nullptr;
        noteIdle();
    }
    VxSprite* sprite = _sprite.get();
    const Int numFrames = sprite ? sprite->numFrames : 0;
    // The range is given with its last index, as in 0 to 3 for 4 frames. Without frames
    // set_frameIndex leaves everything as it is.
    set_frameIndex(VxG::random->int_(0, numFrames - 1));
}

void VxAnimationController::update(Float elapsed) {
    if (_curAnim) {
        // Held for the call: a callback may remove or replace the animation, or destroy the
        // sprite, which lets go of this controller.
        Ref<VxAnimationController> self(this);
        Ref<VxAnimation> current = _curAnim;
        current->update(elapsed);
    } else if (_prerotated) {
        // A prerotated animation follows the sprite's angle instead of the elapsed time, and only
        // while no animation is current.
        Ref<VxPrerotatedAnimation> rotation = _prerotated;
        if (VxSprite* sprite = _sprite.get()) rotation->set_angle(sprite->angle);
    }
}

// [SECTION] The map

void VxAnimationController::remove(const String& name) {
    // The set is shared and cannot lose an entry, so the removal needs a list of this controller's
    // own.
    unshare();
    if (!_animations) return;
    auto it = std::find_if(_animations->begin(), _animations->end(),
                           [&](const AnimationMap::value_type& e) { return e.first == name; });
    if (it == _animations->end()) return;
    // Taken out of the entry so that it outlives the erase. It leaves the list before it is
    // destroyed, so a lookup made meanwhile no longer finds it.
    Ref<VxAnimation> animation = std::move(it->second);
    _animations->erase(it);
    // The current animation is dropped first, so that no later update reaches it.
    if (_curAnim == animation) {
        animation->stop();
        _curAnim = nullptr;
        noteIdle();
    }
    animation->destroy();
}

void VxAnimationController::rename(const String& oldName, const String& newName) {
    // Equal names must stop here: target and entry would be the same element below, and the erase
    // would lose the animation.
    if (oldName == newName || !_animations) return;
    unshare();
    auto* entry = findEntry(oldName);
    if (!entry) return;
    Ref<VxAnimation> animation = entry->second;
    // The animation carries its name too; play compares it with the name asked for, and get_name
    // and the finish callback report it.
    animation->name = newName;
    // Stored under the new name (replacing, without destroying, what was there), then the
    // old key goes.
    if (auto* target = findEntry(newName)) {
        // Both pointers are still valid, because after unshare a lookup adds nothing to the
        // vector. The erase comes last since it shifts the elements behind it.
        target->second = animation;
        _animations->erase(_animations->begin() + (entry - _animations->data()));
    } else {
        entry->first = newName;
    }
}

// While a set is in use this makes the animation on its first request; use exists to ask without
// making it.
Ref<VxAnimation> VxAnimationController::getByName(std::string_view name) const {
    auto* entry = findEntry(name);
    return entry ? entry->second : nullptr;
}

Bool VxAnimationController::exists(std::string_view name) const {
    if (_set) return _set->find(name) != nullptr;
    return findEntry(name) != nullptr;
}

std::vector<String> VxAnimationController::getNameList() const {
    std::vector<String> names;
    if (_set) {
        // The names are read from the set, so listing them makes no animations. The order is the
        // set's, or else the order of the list.
        for (const VxAnimationSet::Entry& e : _set->entries()) names.push_back(e.name);
        return names;
    }
    if (_animations)
        for (const auto& entry : *_animations) names.push_back(entry.first);
    return names;
}

std::vector<Ref<VxAnimation>> VxAnimationController::getAnimationList() const {
    // The caller gets objects, so every entry of a set has to be made first.
    unshare();
    std::vector<Ref<VxAnimation>> list;
    if (_animations)
        for (const auto& entry : *_animations) list.push_back(entry.second);
    return list;
}

// [SECTION] Frame lookup

Int VxAnimationController::getFrameIndex(const Ref<VxFrame>& frame) const {
    VxFramesCollection* frames = collectionOf(_sprite);
    return frames ? frames->getFrameIndex(frame) : -1;
}

void VxAnimationController::findByPrefix(std::vector<Ref<VxFrame>>& result, const String& prefix) const {
    VxFramesCollection* frames = collectionOf(_sprite);
    if (!frames) return;
    for (const Ref<VxFrame>& frame : frames->frames)
        if (frame && frame->name && startsWith(*frame->name, prefix)) result.push_back(frame);
}

// Finds the first frame whose name has the prefix, the postfix and, between them, the given
// number. The number is compared by value: prefix "run_", index 7 and postfix ".png" match
// "run_07.png" as well as "run_7.png". Returns -1 when there is no match.
Int VxAnimationController::findSpriteFrame(const String& prefix, Int index, const String& postfix) const {
    VxFramesCollection* frames = collectionOf(_sprite);
    VxSprite* sprite = _sprite.get();
    if (!frames || !sprite) return -1;
    // The smaller count keeps the loop inside the collection and the result inside the sprite's
    // frames.
    const Int count = std::min(sprite->numFrames, frames->get_numFrames());
    for (Int i = 0; i < count; ++i) {
        const VxFrame* frame = frames->frames[static_cast<size_t>(i)].get();
        if (!frame || !frame->name) continue;
        std::string_view name = *frame->name;
        if (!startsWith(name, prefix) || !endsWith(name, postfix)) continue;
        // A name without a number between prefix and postfix matches no index.
        std::optional<Int> number = num::parseInt(middle(name, prefix.size(), postfix.size()));
        if (number && *number == index) return i;
    }
    return -1;
}

void VxAnimationController::byIndicesHelper(std::vector<Int>& addTo, const String& prefix,
                                            const std::vector<Int>& indices, const String& postfix) const {
    // The order and repeats of the request are kept, so {1, 2, 2, 1} gives four entries when both
    // frames exist. An index without a frame is skipped, which makes the list shorter.
    for (Int index : indices) {
        Int found = findSpriteFrame(prefix, index, postfix);
        if (found != -1) addTo.push_back(found);
    }
}

void VxAnimationController::byStringIndicesHelper(std::vector<Int>& addTo, const String& prefix,
                                                  const std::vector<String>& indices,
                                                  const String& postfix) const {
    VxFramesCollection* frames = collectionOf(_sprite);
    if (!frames) return;
    String name;
    for (const String& index : indices) {
        // The index is used as text and the whole name must match: "07" finds "run_07.png" but not
        // "run_7.png". One string is reused for all the names.
        name.assign(prefix).append(index).append(postfix);
        auto it = frames->framesHash.find(name);
        if (it != frames->framesHash.end()) addTo.push_back(frames->getFrameIndex(it->second));
    }
}

void VxAnimationController::byNamesHelper(std::vector<Int>& addTo,
                                          const std::vector<String>& frameNames) const {
    VxFramesCollection* frames = collectionOf(_sprite);
    if (!frames) return;
    // The result follows the order of the given names, not that of the collection, and a repeated
    // name gives a repeated frame.
    for (const String& name : frameNames) {
        auto it = frames->framesHash.find(name);
        if (it != frames->framesHash.end()) addTo.push_back(frames->getFrameIndex(it->second));
    }
}

// Collects the frames whose names start with the prefix, ordered by the number that follows it.
// For "walk10.png", "walk2.png" and "walk1.png" at positions 0, 1 and 2 the numbers are 10, 2 and
// 1, so the result is 2, 1, 0. Ordering by text would put 10 before 2.
void VxAnimationController::byPrefixHelper(std::vector<Int>& addTo, const String& prefix) const {
    VxFramesCollection* frames = collectionOf(_sprite);
    if (!frames) return;

    // Each candidate keeps its position (collection order) and the number in its name, read
    // once; a name without a number counts as 0.
    struct Candidate {
        Int number;
        Int index;
    };
    std::vector<Candidate> candidates;
    size_t postfixLength = 0;
    for (size_t i = 0; i < frames->frames.size(); ++i) {
        const VxFrame* frame = frames->frames[i].get();
        if (!frame || !frame->name || !startsWith(*frame->name, prefix)) continue;
        std::string_view name = *frame->name;
        if (candidates.empty()) {
            // The postfix (an extension such as ".png") is found on the first match only.
            size_t dot = name.find('.', prefix.size());
            // Counted from the dot to the end: "walk1.png" has 9 characters and its dot at 5,
            // which gives 4. The search begins after the prefix, so a dot inside the prefix is not
            // taken for the extension.
            postfixLength = dot == std::string_view::npos ? 0 : name.size() - dot;
        }
        candidates.push_back({0, static_cast<Int>(i)});
    }
    if (candidates.empty()) return;
    for (Candidate& c : candidates) {
        // The name can be read without a test because only named frames became candidates.
        std::string_view name = *frames->frames[static_cast<size_t>(c.index)]->name;
        c.number = num::parseInt(middle(name, prefix.size(), postfixLength)).value_or(0);
    }
    // The sort has to be stable: frames with equal numbers, such as those without one, stay in
    // collection order.
    VxSort::stableSort(candidates, [](const Candidate& a, const Candidate& b) {
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    });
    addTo.reserve(addTo.size() + candidates.size());
    for (const Candidate& c : candidates) addTo.push_back(c.index);
}

// [SECTION] Callbacks

void VxAnimationController::fireCallback() {
    if (!callback) return;
    // The name is copied because the callback may drop the animation that owns it. Without a
    // current animation the callback gets the frame index in place of the position as well.
    std::optional<String> name = _curAnim ? _curAnim->name : std::nullopt;
    callback(name, _curAnim ? _curAnim->curFrame : frameIndex, frameIndex);
}

// Called from VxAnimation::set_curFrame each time it leaves an animation finished.
void VxAnimationController::fireFinishCallback(const std::optional<String>& name) {
    if (finishCallback) finishCallback(name);
}

// [SECTION] Copies, rotations and destruction

VxAnimationController* VxAnimationController::copyFrom(VxAnimationController* other) {
    // Copying from itself would destroy what it is about to copy.
    if (!other || other == this) return this;
    destroyAnimations();
    // Copied from the other's animation objects, whose values a script may have changed.
    other->unshare();
    if (other->_animations) {
        // add filters by this sprite's own frame count. A list that fits is shared with the other
        // controller, so appending on one side shows on the other.
        for (const auto& [name, animation] : *other->_animations)
            add(name, animation->frames, animation->frameRate, animation->looped, animation->flipX,
                animation->flipY);
    }
    if (other->_prerotated) createPrerotated();
    if (other->_curAnim && other->_curAnim->name) play(other->_curAnim->name);
    // Set last, because play moves to the start of the animation. The sprite then shows the
    // other's frame, while the copied animation still counts from its own start.
    set_frameIndex(other->frameIndex);
    return this;
}

void VxAnimationController::createPrerotated(VxAnimationController* controller) {
    // The named animations go too, since a current one would keep update from ever turning the
    // rotation.
    destroyAnimations();
    if (!controller) controller = this;
    VxSprite* owner = controller->_sprite.get();
    // The baked angle comes from the sprite of the given controller, which may be another than
    // this one, and is 0 when that sprite is gone.
    _prerotated = makeRef<VxPrerotatedAnimation>(controller, owner ? owner->bakedRotationAngle : 0.0);
    noteIdle();
    // Applied at once, so the sprite does not wait for the next update to show its angle.
    if (VxSprite* sprite = _sprite.get()) _prerotated->set_angle(sprite->angle);
}

void VxAnimationController::clearPrerotated() {
    if (_prerotated) _prerotated->destroy();
    _prerotated = nullptr;
    noteIdle();
}

void VxAnimationController::clearAnimations() {
    _curAnim = nullptr;
    // Cleared before the early return below: a set of which no animation was made yet leaves the
    // list empty, but its names must go as well.
    _set = nullptr;
    noteIdle();
    if (!_animations || _animations->empty()) return;
    // Taken out while its animations are destroyed (a destroy may reach back into this
    // controller), then kept, emptied, for the next ones unless new ones came meanwhile.
    std::unique_ptr<AnimationMap> old = std::move(_animations);
    for (auto& entry : *old) entry.second->destroy();
    // Entries added during the destroys are in a new map and must survive. Otherwise the old one
    // goes back, which saves allocating its storage again.
    if (!_animations) {
        old->clear();
        _animations = std::move(old);
    }
}

void VxAnimationController::destroyAnimations() {
    clearAnimations();
    clearPrerotated();
}

void VxAnimationController::destroy() {
    destroyAnimations();
    _animations = nullptr;
    callback = nullptr;
    // This needs the sprite, so it comes before the reset, and it comes after destroyAnimations,
    // which has just entered this controller as idle.
    forgetIdle();
    _sprite.reset();
}

// [SECTION] Properties

Ref<VxAnimation> VxAnimationController::set_curAnim(Ref<VxAnimation> animation) {
    Ref<VxAnimationController> self(this);  // callbacks of play may destroy the sprite
    // Setting the animation that is already current does not restart it. The animation need not be
    // in the list, and null just stops the current one.
    if (animation != _curAnim) {
        if (_curAnim) _curAnim->stop();
        // Played before it becomes current: its first frame reaches the sprite with its
        // first step.
        if (animation) animation->play();
    }
    // Assigned after play, so this choice also wins over one made in a callback of play. In
    // play(name) it is the other way round.
    _curAnim = animation;
    noteIdle();
    return animation;
}

std::optional<String> VxAnimationController::get_name() const {
    return _curAnim ? _curAnim->name : std::nullopt;
}

std::optional<String> VxAnimationController::set_name(const std::optional<String>& value) {
    // No value stops the current animation and an unknown name is ignored, yet the given value is
    // returned in either case.
    play(value);
    return value;
}

Bool VxAnimationController::get_paused() const { return _curAnim ? _curAnim->paused : false; }

Bool VxAnimationController::set_paused(Bool value) {
    if (_curAnim) {
        if (value)
            _curAnim->pause();
        else
            _curAnim->resume();
    }
    return value;
}

// With no current animation there is nothing left to play, so this is true, while get_paused is
// false.
Bool VxAnimationController::get_finished() const { return _curAnim ? _curAnim->finished : true; }

Bool VxAnimationController::set_finished(Bool value) {
    // Only true has an effect: it jumps to the last frame and fires the finish callback. Setting
    // false does not start the animation again.
    if (value && _curAnim) {
        Ref<VxAnimation> current = _curAnim;
        current->finish();
    }
    return value;
}

std::optional<String> VxAnimationController::get_frameName() const {
    VxSprite* sprite = _sprite.get();
    return sprite && sprite->get_frame() ? sprite->get_frame()->name : std::nullopt;
}

std::optional<String> VxAnimationController::set_frameName(const std::optional<String>& value) {
    VxFramesCollection* frames = collectionOf(_sprite);
    if (!frames || !value) return value;
    auto it = frames->framesHash.find(*value);
    // An unknown name returns before the current animation is touched. For a known one the
    // animation is dropped, so that its next step does not replace the named frame.
    if (it == frames->framesHash.end()) return value;
    if (_curAnim) {
        _curAnim->stop();
        _curAnim = nullptr;
        noteIdle();
    }
    if (Ref<VxFrame> frame = it->second) set_frameIndex(getFrameIndex(frame));
    return value;
}

Int VxAnimationController::get_frames() const {
    VxSprite* sprite = _sprite.get();
    return sprite ? sprite->numFrames : 0;
}

Int VxAnimationController::set_frameIndex(Int value) {
    VxSprite* sprite = _sprite.get();
    VxFramesCollection* frames = sprite ? sprite->get_frames().get() : nullptr;
    // Without frames nothing changes and no callback fires; the old index is returned.
    if (!frames || sprite->numFrames <= 0) return frameIndex;
    // Truncating remainder: a negative value stays negative. Values in range skip it.
    if (value >= sprite->numFrames || value <= -sprite->numFrames) value = num::mod(value, sprite->numFrames);
    // With 4 frames, 9 becomes 1 and -6 becomes -2, while -3 is passed on as it is.
    sprite->set_frame(frames->getByIndex(value));
    // Stored before the callback, which reads it. The callback fires even when the index is the
    // same as before.
    frameIndex = value;
    // The callback may destroy the sprite, which lets go of this controller.
    Ref<VxAnimationController> self(this);
    fireCallback();
    // Read again after the callback, so the result is the newer index if the callback has set
    // another frame.
    return frameIndex;
}

// Built once, on the first call. Writes by name go through the setters, so setting curAnim stops
// the old animation and setting frameIndex updates the sprite, just as direct calls do.
const VxPropertyRegistry& VxAnimationController::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.animation.VxAnimationController");
        VxPropertyRegistry::Builder<VxAnimationController>(reg)
            .prop("frameIndex", &VxAnimationController::frameIndex, &VxAnimationController::set_frameIndex)
            .object<VxAnimation>(
                "curAnim", [](VxAnimationController& c) { return c._curAnim.get(); },
                [](VxAnimationController& c, VxAnimation* a) { c.set_curAnim(Ref<VxAnimation>(a)); })
            .prop("name", &VxAnimationController::get_name, &VxAnimationController::set_name)
            .prop("paused", &VxAnimationController::get_paused, &VxAnimationController::set_paused)
            .prop("finished", &VxAnimationController::get_finished, &VxAnimationController::set_finished)
            .prop("frameName", &VxAnimationController::get_frameName, &VxAnimationController::set_frameName)
            .readOnly("frames", &VxAnimationController::get_frames);
        return reg;
    }();
    return r;
}

}  // namespace vexel
