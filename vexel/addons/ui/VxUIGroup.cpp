/*
 * Keeps the size of a sprite group in line with its members. Adding and removing go through the
 * base group first and then, while autoBounds is on, through calcBounds, which rescans the member
 * list and stores the extent with the width and height setters. The other operations walk the same
 * list directly, allowing for a null list and for null slots in it, and a registry makes the group
 * usable by name.
 */
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/util/VxPropertyRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vexel/util/VxValueProperties.h"

namespace vexel {

VxUIGroup::VxUIGroup(Float x_, Float y_) : VxSpriteGroup(x_, y_) {}

VxUIGroup::~VxUIGroup() = default;

Ref<VxSprite> VxUIGroup::add(const Ref<VxSprite>& sprite) {
    Ref<VxSprite> added = VxSpriteGroup::add(sprite);
    // Must follow the base call, so that the scan measures the list as the base left it.
    if (autoBounds) calcBounds();
    return added;
}

Ref<VxSprite> VxUIGroup::remove(const Ref<VxSprite>& sprite, Bool splice) {
    Ref<VxSprite> removed = VxSpriteGroup::remove(sprite, splice);
    if (autoBounds) calcBounds();
    return removed;
}

void VxUIGroup::destroy() { VxSpriteGroup::destroy(); }

void VxUIGroup::calcBounds(VxRect* rect) {
    // Reversed infinities let the first member replace all four edges. A widget at x 10 with width
    // 30 and a plain sprite at x 60 give left 10 and right 60, so the width becomes 50.
    const Float inf = std::numeric_limits<Float>::infinity();
    Float left = inf, top = inf, right = -inf, bottom = -inf;
    bool counted = false;
    if (_sprites) {
        for (const Ref<VxSprite>& member : *_sprites) {
            if (!member) continue;
            counted = true;
            VxSprite& m = *member;
            if (IVxUIWidget* widget = asWidget(&m)) {
                left = std::min(left, m.x);
                if (m.x + widget->get_width() > right) right = m.x + widget->get_width();
                top = std::min(top, m.y);
                if (m.y + widget->get_height() > bottom) bottom = m.y + widget->get_height();
            } else {
                left = std::min(left, m.x);
                right = std::max(right, m.x);
                top = std::min(top, m.y);
                bottom = std::max(bottom, m.y);
            }
        }
    }
    // Empty slots alone would leave the infinite start values: that is the empty case.
    if (!counted) {
        // The value returned by set_height is handed to set_width, so the height is set first.
        set_width(set_height(0));
        return;
    }
    set_width(right - left);
    set_height(bottom - top);
    if (rect) {
        rect->x = left;
        rect->y = top;
        // Read back through the getters, so the rectangle reports the size the group now holds.
        rect->width = get_width();
        rect->height = get_height();
    }
}

Bool VxUIGroup::hasThis(const VxSprite* sprite) const {
    if (!_sprites) return false;
    return std::any_of(_sprites->begin(), _sprites->end(),
                       [sprite](const Ref<VxSprite>& m) { return m.get() == sprite; });
}

void VxUIGroup::setScrollFactor(Float sx, Float sy) {
    if (!_sprites) return;
    for (const Ref<VxSprite>& m : *_sprites)
        if (m && m->scrollFactor) m->scrollFactor->set(sx, sy);
}

void VxUIGroup::floorAll() {
    if (!_sprites) return;
    for (const Ref<VxSprite>& m : *_sprites) {
        if (!m) continue;
        // Flooring goes towards negative infinity, so -1.5 becomes -2. This moves members without
        // calling calcBounds.
        m->set_x(std::floor(m->x));
        m->set_y(std::floor(m->y));
    }
}

const VxPropertyRegistry& VxUIGroup::staticProperties() {
    // Built once, on the first call, then shared by reference.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxSprite::staticProperties(), &vxToParent<VxUIGroup, VxSprite>);
        VxPropertyRegistry::Builder<VxUIGroup>(reg)
            .field("name", &VxUIGroup::name)
            .field("broadcastToVxUI", &VxUIGroup::broadcastToVxUI)
            .field("autoBounds", &VxUIGroup::autoBounds)
            .method("calcBounds", [](VxUIGroup& g, VxRect* rect) { g.calcBounds(rect); })
            .method("hasThis", [](VxUIGroup& g, VxSprite* sprite) { return g.hasThis(sprite); })
            .method("setScrollFactor", &VxUIGroup::setScrollFactor)
            .method("floorAll", &VxUIGroup::floorAll)
            .method("add", [](VxUIGroup& g, Ref<VxSprite> sprite) { return g.add(sprite); })
            .method("remove",
                    [](VxUIGroup& g, Ref<VxSprite> sprite, std::optional<Bool> splice) {
                        // A call by name that omits splice gets false, matching the default in the
                        // C++ declaration.
                        return g.remove(sprite, splice.value_or(false));
                    })
            .method("destroy", &VxUIGroup::destroy);
        return reg;
    }();
    return r;
}

}  // namespace vexel
