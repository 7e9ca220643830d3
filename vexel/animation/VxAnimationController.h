#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxPrerotatedAnimation.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxAnimationSet;
class VxFrame;
class VxSprite;

// A sprite's named animations: which one is current, advancing it from the sprite's update,
// and turning every change of animation frame into a change of the sprite's frame. Built
// from the sprite's frame collection by indices, names, a name prefix with a number, or a
// prefix, numbers and a postfix. A sprite with baked rotations has instead one rotation
// animation that picks the tile for the sprite's angle.
//
// The controller owns its animations and destroys those it drops (remove, clearAnimations,
// destroy). The sprite is watched, not owned: a controller that outlives its sprite acts as
// if the sprite had no frames. Names that are not registered are ignored silently.
class VxAnimationController : public RefCounted, public IVxDestroyable {
    VX_PROPERTIES_ROOT(VxAnimationController)
public:
    using FrameList = VxAnimation::FrameList;
    // The animations by name, in the order they were first added.
    using AnimationMap = std::vector<std::pair<String, Ref<VxAnimation>>>;
    // (animation name or null, position in the animation or else the frame index, frame index)
    using FrameCallback =
        std::function<void(const std::optional<String>& name, Int frameNumber, Int frameIndex)>;
    using FinishCallback = std::function<void(const std::optional<String>& name)>;

    // The index in the sprite's frame collection of the frame last selected here; written
    // through set_frameIndex.
    Int frameIndex = -1;
    // After every frame-index change made through set_frameIndex.
    FrameCallback callback;
    FinishCallback finishCallback;

private:
    // The sprite keeps the animations across a change of frame collection and prefetches
    // the current one.
    friend class VxSprite;

    WeakRef<VxSprite> _sprite;
    Ref<VxAnimation> _curAnim;
    // Null only while the sprite has taken it out (swapping frame collections) and after
    // destroy. While a shared set stands for the animations, it holds those of the set made
    // so far, in the order they were asked for.
    std::unique_ptr<AnimationMap> _animations;
    // The shared animations given by addSet, until something other than asking for one of
    // them by name changes or lists the map (then the map holds them all, in the set's order).
    mutable std::shared_ptr<const VxAnimationSet> _set;
    Ref<VxPrerotatedAnimation> _prerotated;

public:
    explicit VxAnimationController(VxSprite* sprite);
    ~VxAnimationController() override;

    // [SECTION] Adding
    // Over the given indices; indices at or past the sprite's frame count are left out (of a
    // copy: the caller's list is never changed, and is kept itself when nothing is left out).
    // Nothing is added when no index is left; otherwise the animation replaces any of that
    // name, which is not destroyed. The new animation is stopped until played.
    void add(const String& name, FrameList frames, Float frameRate = 30.0, Bool looped = true,
             Bool flipX = false, Bool flipY = false);
    void add(const String& name, const std::vector<Int>& frames, Float frameRate = 30.0, Bool looped = true,
             Bool flipX = false, Bool flipY = false);
    void addByNames(const String& name, const std::vector<String>& frameNames, Int frameRate = 30,
                    Bool looped = true, Bool flipX = false, Bool flipY = false);
    // The frames whose names start with the prefix, in the order of the number after it.
    void addByPrefix(const String& name, const String& prefix, Int frameRate = 30, Bool looped = true,
                     Bool flipX = false, Bool flipY = false);
    void addByIndices(const String& name, const String& prefix, const std::vector<Int>& indices,
                      const String& postfix, Int frameRate = 30, Bool looped = true, Bool flipX = false,
                      Bool flipY = false);
    void addByStringIndices(const String& name, const String& prefix, const std::vector<String>& indices,
                            const String& postfix, Int frameRate = 30, Bool looped = true, Bool flipX = false,
                            Bool flipY = false);
    // As add for every entry of the set in order. Into an empty controller whose sprite has
    // every frame the set names, the set is shared: an animation object is made when its
    // name is first asked for.
    void addSet(const std::shared_ptr<const VxAnimationSet>& set);

    // [SECTION] Appending to an existing animation (its position and timer stay)
    void append(const String& name, const std::vector<Int>& frames);
    void appendByNames(const String& name, const std::vector<String>& frameNames);
    void appendByPrefix(const String& name, const String& prefix);
    void appendByIndices(const String& name, const String& prefix, const std::vector<Int>& indices,
                         const String& postfix);
    void appendByStringIndices(const String& name, const String& prefix, const std::vector<String>& indices,
                               const String& postfix);

    // [SECTION] Playing
    // A null name stops and drops the current animation; an unknown one changes nothing.
    // Taken as a view: a name longer than a short string's room is not copied to play it.
    void play(std::optional<std::string_view> animName, Bool force = false, Bool reversed = false,
              Int frame = 0);
    void pause();
    void resume();
    void stop();
    void finish();
    void reset();
    void reverse();
    // Stops and drops the current animation, then shows a random frame.
    void randomFrame();
    void update(Float elapsed);

    // [SECTION] The map
    void remove(const String& name);
    void rename(const String& oldName, const String& newName);
    Ref<VxAnimation> getByName(std::string_view name) const;
    Bool exists(std::string_view name) const;
    std::vector<String> getNameList() const;
    std::vector<Ref<VxAnimation>> getAnimationList() const;

    // [SECTION] Frame lookup in the sprite's collection
    // Identity search; -1 when absent.
    Int getFrameIndex(const Ref<VxFrame>& frame) const;
    // Appends, in collection order, every frame whose name starts with the prefix.
    void findByPrefix(std::vector<Ref<VxFrame>>& result, const String& prefix) const;
    // The first frame named prefix + a number equal to index + postfix; -1 when none.
    Int findSpriteFrame(const String& prefix, Int index, const String& postfix) const;
    void byIndicesHelper(std::vector<Int>& addTo, const String& prefix, const std::vector<Int>& indices,
                         const String& postfix) const;
    void byStringIndicesHelper(std::vector<Int>& addTo, const String& prefix,
                               const std::vector<String>& indices, const String& postfix) const;
    void byNamesHelper(std::vector<Int>& addTo, const std::vector<String>& frameNames) const;
    void byPrefixHelper(std::vector<Int>& addTo, const String& prefix) const;

    // [SECTION] Callbacks
    void fireCallback();
    void fireFinishCallback(const std::optional<String>& name);

    // [SECTION] Copies, rotations and destruction
    // Replaces everything here by the other controller's animations (sharing their frame
    // lists), its rotation animation, current animation and frame index.
    VxAnimationController* copyFrom(VxAnimationController* other);
    // Replaces every animation by a rotation animation of the given controller (this one when
    // null) and aligns it with the sprite's angle.
    void createPrerotated(VxAnimationController* controller = nullptr);
    void clearPrerotated();
    // Destroys every animation and drops the current one, without stopping or playing.
    void clearAnimations();
    void destroyAnimations();
    void destroy() override;

    // [SECTION] Properties
    VxAnimation* get_curAnim() const { return _curAnim.get(); }
    // The rotation animation of a sprite with baked rotations, or null.
    const VxPrerotatedAnimation* get_prerotated() const { return _prerotated.get(); }
    // Room for `count` animations, so that adding them grows the map once.
    void reserve(size_t count) {
        if (_animations) _animations->reserve(count);
    }
    // A different animation: the current one is stopped and the new one played.
    Ref<VxAnimation> set_curAnim(Ref<VxAnimation> animation);
    std::optional<String> get_name() const;
    std::optional<String> set_name(const std::optional<String>& value);
    Bool get_paused() const;
    Bool set_paused(Bool value);
    Bool get_finished() const;
    Bool set_finished(Bool value);
    std::optional<String> get_frameName() const;
    // Shows the frame of that name (when the collection has it), dropping the current animation.
    std::optional<String> set_frameName(const std::optional<String>& value);
    // The sprite's number of frames.
    Int get_frames() const;
    // Selects the frame at value modulo the frame count (a negative value stays negative and
    // makes the sprite show its first frame); nothing without frames.
    Int set_frameIndex(Int value);

private:
    // After every change of the current or rotation animation: tells the sprite whether this
    // controller plays nothing (see VxSprite::animationIdle); forgetIdle takes that back.
    void noteIdle();
    void forgetIdle();
    AnimationMap::value_type* findEntry(std::string_view name) const;
    // The made animation of the shared set's entry of that name, made now if it is not yet;
    // null when the set has no such entry.
    AnimationMap::value_type* madeEntry(std::string_view name) const;
    // Makes every animation of the shared set, into the map in the set's order.
    void unshare() const;
    // Stores a new animation over the list unless it is empty.
    void store(const String& name, FrameList frames, Float frameRate, Bool looped, Bool flipX, Bool flipY);
    void extend(const String& name, const std::vector<Int>& indices);
};

}  // namespace vexel
