/*
 * Keeps an animation's frame index and passes a new one on to the controller only while that
 * controller is alive and has this as its current animation.
 */
#include "vexel/animation/VxBaseAnimation.h"

#include "vexel/animation/VxAnimationController.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxBaseAnimation::VxBaseAnimation(VxAnimationController* parent_, std::optional<String> name_)
    : parent(parent_), name(std::move(name_)) {}

Int VxBaseAnimation::set_curIndex(Int value) {
    curIndex = value;
    VxAnimationController* p = parent.get();
    // The index is stored even when this test fails, so another animation's sprite frame is left
    // alone.
    if (p && p->get_curAnim() == this) p->set_frameIndex(value);
    return value;
}

// With the parent gone, a later set_curIndex still stores its value but reaches no controller.
void VxBaseAnimation::destroy() {
    parent.reset();
    name.reset();
}

void VxBaseAnimation::update(Float) {}

Ref<VxBaseAnimation> VxBaseAnimation::clone(VxAnimationController*) { return nullptr; }

const VxPropertyRegistry& VxBaseAnimation::staticProperties() {
    // Built once, on the first call.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.animation.VxBaseAnimation");
        VxPropertyRegistry::Builder<VxBaseAnimation>(reg)
            .object<VxAnimationController>("parent", [](VxBaseAnimation& a) { return a.parent.get(); })
            .field("name", &VxBaseAnimation::name)
            .prop("curIndex", &VxBaseAnimation::curIndex, &VxBaseAnimation::set_curIndex);
        return reg;
    }();
    return r;
}

}  // namespace vexel
