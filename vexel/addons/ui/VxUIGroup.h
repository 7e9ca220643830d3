#pragma once

#include "vexel/addons/ui/interfaces/IVxUIWidget.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/math/VxRect.h"
#include "vexel/util/VxClass.h"

namespace vexel {

// The widget library's group: a sprite group that is itself a widget, so that it can be
// named, placed and shown as one piece. With autoBounds, every add and remove ends with
// calcBounds. The group raises no events; broadcastToVxUI is for the widgets built on it.
class VxUIGroup : public VxSpriteGroup, public IVxUIWidget {
    VX_CLASS_NAME(VxUIGroup, "vexel.addons.ui.VxUIGroup");
    VX_PROPERTIES(VxUIGroup)
public:
    explicit VxUIGroup(Float x = 0, Float y = 0);
    ~VxUIGroup() override;

    String name;
    Bool broadcastToVxUI = true;
    Bool autoBounds = true;

    Ref<VxSprite> add(const Ref<VxSprite>& sprite) override;
    // Also recomputes the bounds when the sprite was not a member.
    Ref<VxSprite> remove(const Ref<VxSprite>& sprite, Bool splice = false) override;
    void destroy() override;
    // Recomputes the extent from the members: a widget member counts with its size, any
    // other sprite with its top-left point only. Without members (empty slots only) the
    // size becomes 0 and the rectangle is left alone; otherwise the result goes into it.
    void calcBounds(VxRect* rect = nullptr);
    // Whether the sprite is a member (the same object); null matches an empty slot.
    Bool hasThis(const VxSprite* sprite) const;
    // The scroll factor of every member; the group's own is left as it is.
    void setScrollFactor(Float x, Float y);
    // Every member to whole-pixel coordinates (rounded down).
    void floorAll();

    // [SECTION] Widget
    Float get_width() override { return VxSpriteGroup::get_width(); }
    Float set_width(Float value) override { return VxSpriteGroup::set_width(value); }
    Float get_height() override { return VxSpriteGroup::get_height(); }
    Float set_height(Float value) override { return VxSpriteGroup::set_height(value); }
    const String& get_name() override { return name; }
    void set_name(const String& value) override { name = value; }
    Bool get_broadcastToVxUI() override { return broadcastToVxUI; }
    void set_broadcastToVxUI(Bool value) override { broadcastToVxUI = value; }
};

}  // namespace vexel
