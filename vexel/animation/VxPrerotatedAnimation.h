#pragma once

#include "vexel/animation/VxBaseAnimation.h"

namespace vexel {

// The frame of a sprite with baked rotations, chosen from an angle: one tile per `baked`
// degrees, `rotations` tiles in all.
class VxPrerotatedAnimation : public VxBaseAnimation {
    VX_PROPERTIES(VxPrerotatedAnimation)
public:
    static constexpr const char* PREROTATED = "prerotated_animation";

    Int rotations = 0;
    // Degrees between two consecutive tiles.
    Float baked = 0;
    // The angle last applied, as given (not wrapped); written through set_angle.
    Float angle = 0;

    VxPrerotatedAnimation(VxAnimationController* parent, Float baked);

    // Selects the tile for the angle. Throws "angle must not be NaN" for NaN, and
    // "Mod by 0 Error." when there are no rotations (a step above 720 degrees); the fields
    // keep their values then.
    Float set_angle(Float value);
    // Always forwards to the parent's frameIndex, current animation or not.
    Int set_curIndex(Int value) override;
    Ref<VxBaseAnimation> clone(VxAnimationController* newParent) override;
};

}  // namespace vexel
