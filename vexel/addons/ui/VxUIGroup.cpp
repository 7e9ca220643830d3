#include "vexel/addons/ui/VxUIGroup.h"

#include <cmath>
#include <limits>

namespace vexel {

VxUIGroup::VxUIGroup(Float x, Float y) : VxSpriteGroup(x, y) {}

VxUIGroup::~VxUIGroup() = default;

Ref<VxSprite> VxUIGroup::add(const Ref<VxSprite>& sprite) {
    Ref<VxSprite> added = VxSpriteGroup::add(sprite);
    if (autoBounds) calcBounds();
    return added;
}

Ref<VxSprite> VxUIGroup::remove(const Ref<VxSprite>& sprite, Bool splice) {
    Ref<VxSprite> removed = VxSpriteGroup::remove(sprite, splice);
    if (autoBounds) calcBounds();
    return removed;
}

void VxUIGroup::calcBounds(VxRect* rect) {
    const Float inf = std::numeric_limits<Float>::infinity();
    Float left = inf, top = inf, right = -inf, bottom = -inf;
    bool any = false;
    if (_sprites) {
        for (const Ref<VxSprite>& member : *_sprites) {
            if (!member) continue;
            any = true;
            if (IVxUIWidget* w = asWidget(member.get())) {
                left = std::min(left, member->x);
                right = std::max(right, member->x + w->get_width());
                top = std::min(top, member->y);
                bottom = std::max(bottom, member->y + w->get_height());
            } else {
                left = std::min(left, member->x);
                right = std::max(right, member->x);
                top = std::min(top, member->y);
                bottom = std::max(bottom, member->y);
            }
        }
    }
    // Only empty slots count as no members.
    if (!any) {
        set_width(set_height(0));
        return;
    }
    set_width(right - left);
    set_height(bottom - top);
    if (rect) {
        rect->set(left, top, get_width(), get_height());
    }
}

const VxPropertyRegistry& VxUIGroup::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxSprite::staticProperties(), &vxToParent<VxUIGroup, VxSprite>);
        VxPropertyRegistry::Builder<VxUIGroup>(reg)
            .field("name", &VxUIGroup::name)
            .field("broadcastToVxUI", &VxUIGroup::broadcastToVxUI)
            .field("autoBounds", &VxUIGroup::autoBounds)
            .method("calcBounds", [](VxUIGroup& g) { g.calcBounds(); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
