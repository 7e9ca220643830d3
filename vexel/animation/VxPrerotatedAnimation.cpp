/*
 * Turns an angle into the index of the nearest baked tile and hands a changed index to the
 * controller, which selects the sprite's frame.
 */
#include "vexel/animation/VxPrerotatedAnimation.h"

#include <cmath>

#include "vexel/animation/VxAnimationController.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxPrerotatedAnimation::VxPrerotatedAnimation(VxAnimationController* parent_, Float baked_)
    : VxBaseAnimation(parent_, String(PREROTATED)), rotations(num::roundInt(360 / baked_)), baked(baked_) {}

Float VxPrerotatedAnimation::set_angle(Float value) {
    if (std::isnan(value)) throw Error("angle must not be NaN");
    // Wraps to whole degrees from 0 to 359: -10 becomes 350. With 22.5 degrees per tile that
    // rounds to 16, and the modulo by 16 rotations brings it back to tile 0.
    Int whole = num::toInt(std::floor(std::fmod(value, 360.0)));
    if (whole < 0) whole += 360;
    Int frame = num::roundInt(whole / baked);
    if (rotations == 0) throw Error("Mod by 0 Error.");
    frame %= rotations;
    // An unchanged tile is not sent again; curIndex starts at 0, so a first angle landing on tile
    // 0 sends nothing.
    if (frame != curIndex) set_curIndex(frame);
    angle = value;
    return value;
}

Int VxPrerotatedAnimation::set_curIndex(Int value) {
    curIndex = value;
    // The base class's test could never pass here, as the controller's current animation is a
    // VxAnimation.
    if (VxAnimationController* p = parent.get()) p->set_frameIndex(value);
    return value;
}

Ref<VxBaseAnimation> VxPrerotatedAnimation::clone(VxAnimationController* newParent) {
    // Only the step is carried over; the copy's angle and index start at 0.
    return makeRef<VxPrerotatedAnimation>(newParent, baked);
}

const VxPropertyRegistry& VxPrerotatedAnimation::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.animation.VxPrerotatedAnimation", &VxBaseAnimation::staticProperties(),
                               &vxToParent<VxPrerotatedAnimation, VxBaseAnimation>);
        VxPropertyRegistry::Builder<VxPrerotatedAnimation>(reg)
            .readOnlyField("rotations", &VxPrerotatedAnimation::rotations)
            .readOnlyField("baked", &VxPrerotatedAnimation::baked)
            .prop("angle", &VxPrerotatedAnimation::angle, &VxPrerotatedAnimation::set_angle);
        return reg;
    }();
    return r;
}

}  // namespace vexel
