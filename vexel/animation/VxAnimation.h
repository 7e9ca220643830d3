#pragma once

#include <memory>
#include <vector>

#include "vexel/animation/VxBaseAnimation.h"

namespace vexel {

// A list of frame-collection indices played at a frame rate, forwards or backwards, once or
// looping. Its state is the pair (finished, paused): stopped (true, true) when new, stopped,
// reset, finished by call or made non-current by the controller; playing (false, false);
// paused (false, true); ended (true, false) after a step past the end or a zero frame rate.
class VxAnimation : public VxBaseAnimation {
    VX_PROPERTIES(VxAnimation)
public:
    // The frame list is shared, not copied: an animation keeps the list it was given, and
    // appending through the controller extends that same list.
    using FrameList = std::shared_ptr<std::vector<Int>>;

    // Frames per second; written through set_frameRate.
    Float frameRate = 0;
    // Position in `frames` (not a frame-collection index); written through set_curFrame.
    Int curFrame = 0;
    // Seconds per frame; 0 for a frame rate of 0 or less.
    Float delay = 0;
    Bool finished = true;
    Bool paused = true;
    Bool looped = true;
    Bool reversed = false;
    // Mirroring while this animation is current, combined with the sprite's own.
    Bool flipX = false;
    Bool flipY = false;
    FrameList frames;

private:
    // Seconds gathered towards the next step.
    Float _frameTimer = 0;

public:
    VxAnimation(VxAnimationController* parent, std::optional<String> name, FrameList frames,
                Float frameRate = 0, Bool looped = true, Bool flipX = false, Bool flipY = false);

    Float get_frameTimer() const { return _frameTimer; }
    Int get_numFrames() const { return frames ? static_cast<Int>(frames->size()) : 0; }

    // Without force, a running animation asked again in the same direction only resumes;
    // otherwise it restarts at the start frame, counted in playing order (clamped to the
    // last position; a negative one picks a random position).
    void play(Bool force = false, Bool reversed = false, Int frame = 0);
    void restart();
    void stop();
    void reset();
    void finish();
    void pause();
    void resume();
    void reverse();
    void update(Float elapsed) override;

    Float set_frameRate(Float value);
    // Moves to the position; a step past either end of a non-looping animation finishes it on
    // the last frame of its playing order. Fires the finish callback whenever it leaves the
    // animation finished.
    Int set_curFrame(Int position);

    void destroy() override;
    Ref<VxBaseAnimation> clone(VxAnimationController* newParent) override;
};

}  // namespace vexel
