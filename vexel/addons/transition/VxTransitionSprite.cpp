/*
 * Plays one tile's part in a wave: wait, animate, then rest on a still frame. start only stores
 * the wanted status, update counts the delay and passes that status to setStatus, and the end of
 * the animation comes back through onFinishAnim, which calls setStatus again with the resting
 * status. The status field therefore moves from IN to FULL or from OUT to EMPTY without help from
 * the owner, which can simply poll it.
 */
#include "vexel/addons/transition/VxTransitionSprite.h"

#include <vector>

#include "vexel/addons/transition/GraphicTransTileDiamond.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {
const String EMPTY_ANIM = "empty";
const String IN_ANIM = "in";
const String FULL_ANIM = "full";
const String OUT_ANIM = "out";
}  // namespace

VxTransitionSprite::VxTransitionSprite(Float x_, Float y_, Float delay, const VxGraphicAsset& source,
                                       Int frameWidth_, Int frameHeight_, Int frameRate)
    : VxSprite(x_, y_) {
    _delay = delay;
    if (!source.isNull()) loadGraphic(source, true, frameWidth_, frameHeight_);
    // No frames means either that no source was given or that loading it failed, so one test
    // covers both; only the failure is traced.
    if (numFrames == 0) {
        if (!source.isNull())
            VX_TRACE("VxTransitionSprite", "new",
                     "The tile sheet could not be loaded; the diamond sheet is used");
        loadGraphic(VxGraphic::fromClass(VxClass::get<GraphicTransTileDiamond>()), true, 32, 32);
    }
    if (get_graphic()) {
        get_graphic()->persist = true;
        get_graphic()->set_destroyOnNoUse(false);
    }

    // With 17 frames, "in" runs 1 to 15, "out" runs 15 to 1, "empty" is frame 0 and "full" is
    // frame 16. With two frames the loop adds nothing, and with one frame "empty" and "full" are
    // the same picture.
    const Int n = numFrames;
    std::vector<Int> in;
    for (Int i = 1; i <= n - 2; ++i) in.push_back(i);
    std::vector<Int> out(in.rbegin(), in.rend());
    if (n > 0) {
        animation->add(EMPTY_ANIM, std::vector<Int>{0}, 0, false);
        animation->add(FULL_ANIM, std::vector<Int>{n - 1}, 0, false);
    }
    if (!in.empty()) {
        animation->add(IN_ANIM, in, frameRate, false);
        animation->add(OUT_ANIM, out, frameRate, false);
    }
    animation->play(FULL_ANIM);
    listenForFinish();
    status = TransitionStatus::FULL;
}

VxTransitionSprite::~VxTransitionSprite() = default;

// The callback holds a plain this and not a Ref, so the tile does not keep itself alive through
// its own animation.
void VxTransitionSprite::listenForFinish() {
    if (animation)
        animation->finishCallback = [this](const std::optional<String>& name) { onFinishAnim(name); };
}

// Leaves status and picture alone until the delay has run out. _finished has to be cleared here,
// because the end of a resting animation sets it too, and onFinishAnim would then ignore the end
// of the coming "in" or "out". Calling start again during the wait begins the count anew.
void VxTransitionSprite::start(Int newStatus) {
    _starting = true;
    _finished = false;
    _count = 0;
    _newStatus = newStatus;
}

void VxTransitionSprite::setStatus(Int value) {
    if (!animation) return;
    const String* name = nullptr;
    switch (value) {
        case TransitionStatus::IN: name = &IN_ANIM; break;
        case TransitionStatus::OUT: name = &OUT_ANIM; break;
        case TransitionStatus::EMPTY:
        case TransitionStatus::NO_STATUS: name = &EMPTY_ANIM; break;
        case TransitionStatus::FULL: name = &FULL_ANIM; break;
        default: break;
    }
    // A value outside TransitionStatus names no animation, but it is still stored as the status
    // below.
    if (name)
        animation->play(*name);
    else
        animation->play(std::nullopt);
    listenForFinish();
    status = value;
    // No "in" or "out" to play: the end of the status is reached at once.
    if ((value == TransitionStatus::IN || value == TransitionStatus::OUT) && animation &&
        !animation->exists(*name)) {
        // The nested call goes one level deep at most, since FULL and EMPTY do not meet the
        // condition above. name is set for both IN and OUT, so it can be dereferenced there.
        _finished = true;
        setStatus(value == TransitionStatus::IN ? TransitionStatus::FULL : TransitionStatus::EMPTY);
    }
}

void VxTransitionSprite::onFinishAnim(const std::optional<String>&) {
    if (_finished) return;
    // Set before setStatus, because that plays "full" or "empty", whose own end can lead back
    // here.
    _finished = true;
    if (status == TransitionStatus::IN)
        setStatus(TransitionStatus::FULL);
    else if (status == TransitionStatus::OUT)
        setStatus(TransitionStatus::EMPTY);
}

void VxTransitionSprite::onTime(VxTimer*) {
    _starting = false;
    _count = 0;
    setStatus(_newStatus);
    _newStatus = TransitionStatus::NO_STATUS;
}

// A delay of 0 runs out at the first update after start; a delay of 0.025 with steps of 0.016 runs
// out at the second, when the count is 0.032. _starting is true from construction, so a tile
// updated without start also counts down and then takes NO_STATUS, the empty frame.
void VxTransitionSprite::update(Float elapsed) {
    VxSprite::update(elapsed);
    if (!_starting) return;
    _count += elapsed;
    if (_count >= _delay) {
        _starting = false;
        _count = 0;
        setStatus(_newStatus);
        _newStatus = TransitionStatus::NO_STATUS;
    }
}

const VxPropertyRegistry& VxTransitionSprite::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxSprite::staticProperties(),
                               &vxToParent<VxTransitionSprite, VxSprite>);
        VxPropertyRegistry::Builder<VxTransitionSprite>(reg)
            .readOnlyField("status", &VxTransitionSprite::status)
            .readOnly("delay", &VxTransitionSprite::get_delay)
            .method("start", &VxTransitionSprite::start)
            .method("setStatus", &VxTransitionSprite::setStatus);
        return reg;
    }();
    return r;
}

}  // namespace vexel
