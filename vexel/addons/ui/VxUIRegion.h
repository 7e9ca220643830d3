#pragma once

#include "vexel/VxSprite.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"
#include "vexel/util/VxClass.h"

namespace vexel {

// An invisible rectangle that takes part in layouts like any widget: a placeholder, a frame
// of reference, and the root layout's "screen". Its graphic is one transparent pixel; its
// size is set apart from the graphic.
class VxUIRegion : public VxSprite, public IVxUIWidget, public IResizable {
    VX_CLASS_NAME(VxUIRegion, "vexel.addons.ui.VxUIRegion");
    VX_PROPERTIES(VxUIRegion)
public:
    // The size is at least 1 by 1.
    explicit VxUIRegion(Float x = 0, Float y = 0, Float w = 16, Float h = 16);
    ~VxUIRegion() override;

    Bool broadcastToVxUI = true;
    String name;

    // Any size, 0 included.
    void resize(Float w, Float h) override;

    Float get_width() override { return VxSprite::get_width(); }
    Float set_width(Float value) override { return VxSprite::set_width(value); }
    Float get_height() override { return VxSprite::get_height(); }
    Float set_height(Float value) override { return VxSprite::set_height(value); }
    const String& get_name() override { return name; }
    void set_name(const String& value) override { name = value; }
    Bool get_broadcastToVxUI() override { return broadcastToVxUI; }
    void set_broadcastToVxUI(Bool value) override { broadcastToVxUI = value; }
};

}  // namespace vexel
