/*
 * Gives a one-pixel transparent sprite whatever size a layout asks for, and makes its fields and
 * resize reachable by name.
 */
#include "vexel/addons/ui/VxUIRegion.h"
#include "vexel/util/VxPropertyRegistry.h"

#include <algorithm>

namespace vexel {

VxUIRegion::VxUIRegion(Float x, Float y, Float w, Float h) : VxSprite(x, y) {
    makeGraphic(1, 1, 0x00000000u);
    // The pixel is made first so that the size set here is the one that stays. A width of 0 or -5
    // becomes 1; resize has no such floor.
    set_width(std::max(w, 1.0));
    set_height(std::max(h, 1.0));
}

VxUIRegion::~VxUIRegion() = default;

void VxUIRegion::resize(Float w, Float h) {
    set_width(w);
    set_height(h);
}

const VxPropertyRegistry& VxUIRegion::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxSprite::staticProperties(), &vxToParent<VxUIRegion, VxSprite>);
        VxPropertyRegistry::Builder<VxUIRegion>(reg)
            .field("broadcastToVxUI", &VxUIRegion::broadcastToVxUI)
            .field("name", &VxUIRegion::name)
            .method("resize", &VxUIRegion::resize);
        return reg;
    }();
    return r;
}

}  // namespace vexel
