/*
 * Steps through a list of frame indices by elapsed time and passes the index at each new position
 * to set_curIndex. play, reset, finish and update all move through set_curFrame, which handles the
 * ends of the list and fires the finish callback. That callback depends on the finished flag, so
 * the flag has to be settled before set_curFrame is called.
 */
#include "vexel/animation/VxAnimation.h"

#include <algorithm>
#include <cmath>

#include "vexel/VxG.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/math/VxRandom.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {
Int randomPosition(Int last) { return VxG::random->int_(0, last); }
}  // namespace

VxAnimation::VxAnimation(VxAnimationController* parent_, std::optional<String> name_, FrameList frames_,
                         Float frameRate_, Bool looped_, Bool flipX_, Bool flipY_)
    : VxBaseAnimation(parent_, std::move(name_)),
      frameRate(frameRate_),
      delay(frameRate_ > 0 ? 1.0 / frameRate_ : 0),
      looped(looped_),
      flipX(flipX_),
      flipY(flipY_),
      frames(std::move(frames_)) {}

void VxAnimation::play(Bool force, Bool reverse_, Int frame) {
    paused = false;
    if (!force && !finished && reverse_ == reversed) return;

    reversed = reverse_;
    _frameTimer = 0;
    // With no delay there is nothing to step through, so the animation shows its start frame and
    // is finished at once.
    finished = delay == 0;

    const Int last = get_numFrames() - 1;
    if (frame < 0) {
        set_curFrame(randomPosition(last));
    } else {
        frame = std::min(frame, last);
        // The start frame counts in playing order: with 4 frames, frame 1 is position 1 forwards
        // and position 2 reversed.
        set_curFrame(reversed ? last - frame : frame);
    }
    // An animation that is finished at once has had its finish callback from set_curFrame;
    // a second call here would report the same start twice.
}

void VxAnimation::restart() { play(true, reversed, 0); }

void VxAnimation::stop() {
    finished = true;
    paused = true;
}

void VxAnimation::reset() {
    // stop sets finished first, so the move below fires the finish callback.
    stop();
    set_curFrame(reversed ? get_numFrames() - 1 : 0);
}

void VxAnimation::finish() {
    stop();
    set_curFrame(reversed ? 0 : get_numFrames() - 1);
}

void VxAnimation::pause() { paused = true; }

void VxAnimation::resume() { paused = false; }

void VxAnimation::reverse() {
    reversed = !reversed;
    // The direction already matches here; finished is what gets past the early return in play. A
    // running animation carries on from its current frame.
    if (finished) play(false, reversed, 0);
}

void VxAnimation::update(Float elapsed) {
    // A delay of 0 must not reach the loop, where subtracting it would never bring the timer down.
    if (delay == 0 || finished || paused) return;
    // An infinite step would never leave the loop below, and NaN would stop the timer for good.
    if (!std::isfinite(elapsed)) return;
    _frameTimer += elapsed;
    // A long step advances several frames: with delay 0.1, 0.25 seconds give two steps and leave
    // 0.05. The conditions are tested again each time because a callback may stop or destroy the
    // animation.
    while (_frameTimer > delay && !finished && frames) {
        _frameTimer -= delay;
        const Int last = get_numFrames() - 1;
        Int next;
        if (reversed)
            next = looped && curFrame == 0 ? last : curFrame - 1;
        else
            next = looped && curFrame == last ? 0 : curFrame + 1;
        set_curFrame(next);
    }
}

Float VxAnimation::set_frameRate(Float value) {
    frameRate = value;
    delay = value > 0 ? 1.0 / value : 0;
    return value;
}

Int VxAnimation::set_curFrame(Int position) {
    const Int last = get_numFrames() - 1;
    // Distance in playing order: reversed with 4 frames, position -1 gives 4, which is past the
    // end.
    const Int adjusted = reversed ? last - position : position;
    if (adjusted < 0) {
        curFrame = randomPosition(last);
    } else if (!looped && adjusted > last) {
        finished = true;
        curFrame = reversed ? 0 : last;
    } else {
        curFrame = position;
    }
    const Bool inList = curFrame >= 0 && curFrame <= last;
    set_curIndex(inList ? (*frames)[static_cast<size_t>(curFrame)] : 0);

    if (finished) {
        if (VxAnimationController* p = parent.get()) p->fireFinishCallback(name);
    }
    return position;
}

void VxAnimation::destroy() {
    frames = nullptr;
    name.reset();
    VxBaseAnimation::destroy();
}

// The copy shares the frame list but starts stopped at position 0.
Ref<VxBaseAnimation> VxAnimation::clone(VxAnimationController* newParent) {
    return makeRef<VxAnimation>(newParent, name, frames, frameRate, looped, flipX, flipY);
}

const VxPropertyRegistry& VxAnimation::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.animation.VxAnimation", &VxBaseAnimation::staticProperties(),
                               &vxToParent<VxAnimation, VxBaseAnimation>);
        VxPropertyRegistry::Builder<VxAnimation>(reg)
            .prop("frameRate", &VxAnimation::frameRate, &VxAnimation::set_frameRate)
            .prop("curFrame", &VxAnimation::curFrame, &VxAnimation::set_curFrame)
            .field("delay", &VxAnimation::delay)
            .field("finished", &VxAnimation::finished)
            .field("paused", &VxAnimation::paused)
            .field("looped", &VxAnimation::looped)
            .field("reversed", &VxAnimation::reversed)
            .field("flipX", &VxAnimation::flipX)
            .field("flipY", &VxAnimation::flipY)
            .readOnly("numFrames", &VxAnimation::get_numFrames);
        return reg;
    }();
    return r;
}

}  // namespace vexel
