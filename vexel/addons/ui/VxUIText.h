#pragma once

#include <optional>

#include "vexel/addons/ui/VxUIValue.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxClass.h"

namespace vexel {

// A widget text: a text sprite with a name, parameters and a minimum height, whose resize
// sets the box and then fits the font size to the new height.
class VxUIText : public VxText, public IVxUIWidget, public IHasParams, public IResizable {
    VX_CLASS_NAME(VxUIText, "vexel.addons.ui.VxUIText");
    VX_PROPERTIES(VxUIText)
public:
    explicit VxUIText(Float x = 0, Float y = 0, Float fieldWidth = 0,
                      std::optional<String> text = std::nullopt, Int size = 8, Bool embeddedFont = true);
    ~VxUIText() override;

    // The text sends no events itself; the widget interface asks for the switch.
    Bool broadcastToVxUI = true;
    String name;

    Float get_minimumHeight() const { return _minimumHeight; }
    // At least 1.
    Float set_minimumHeight(Float value);

    // Sets the box to w by the larger of h and the minimum height, then steps the font size
    // by one until the rendered text is as tall as the box, without wrapping onto another
    // line when growing (at most 999 steps; after that the size is put back). The steps
    // only lay the text out; the picture is made once, at the end.
    void resize(Float w, Float h) override;
    // A new widget text with this one's size, font, colour, alignment, border and text.
    Ref<VxSprite> clone() override;

    // [SECTION] Widget
    Float get_width() override { return VxText::get_width(); }
    Float set_width(Float value) override { return VxText::set_width(value); }
    Float get_height() override { return VxText::get_height(); }
    Float set_height(Float value) override { return VxText::set_height(value); }
    const String& get_name() override { return name; }
    void set_name(const String& value) override { name = value; }
    Bool get_broadcastToVxUI() override { return broadcastToVxUI; }
    void set_broadcastToVxUI(Bool value) override { broadcastToVxUI = value; }
    const std::optional<VxUIParams>& get_params() override { return _params; }
    void set_params(std::optional<VxUIParams> value) override { _params = std::move(value); }

protected:
    const std::type_info& spriteStepsClass() const override { return spriteStepsOf<VxUIText>(); }

private:
    std::optional<VxUIParams> _params;
    Float _minimumHeight = 1;

    // The height of the picture the text would have now, laid out but not drawn.
    Float measuredPictureHeight(Float current) const;
};

}  // namespace vexel
