#pragma once

#include <optional>
#include <vector>

#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"
#include "vexel/system/VxGraphicAsset.h"
#include "vexel/ui/VxBar.h"

namespace vexel {

// How a widget bar makes its pictures; every part is optional. Colours are 32-bit ARGB.
// Shared by a bar and its clones.
class VxUIBarStyle : public RefCounted {
    VX_PROPERTIES_ROOT(VxUIBarStyle)

public:
    // Present: the pictures have a border of this colour (else 0xFF000000, no border).
    std::optional<VxColor> borderColor;
    // Else 0xFF000000.
    std::optional<VxColor> emptyColor;
    // Present: plain coloured pictures (the fill colour is else 0xFFFF0000).
    std::optional<VxColor> filledColor;
    // Else [0xFF000000].
    std::optional<std::vector<Int>> emptyColors;
    // Present: gradient pictures.
    std::optional<std::vector<Int>> filledColors;
    // Else 1 and 180.
    std::optional<Int> chunkSize;
    std::optional<Int> gradRotation;
    // The empty side's picture of an image bar (none: a plain one).
    VxGraphicAsset emptyImgSrc;
    // Present and not empty: image pictures.
    std::optional<String> filledImgSrc;
};

// The engine's value bar as a widget: named, with params, and resizable, remaking its empty
// and filled pictures from its style on every resize. The pictures come from the bar's own
// makers, so equal bars share them in the bitmap cache. It raises no events.
class VxUIBar : public VxBar, public IVxUIWidget, public IResizable, public IHasParams {
    VX_CLASS_NAME(VxUIBar, "vexel.addons.ui.VxUIBar");
    VX_PROPERTIES(VxUIBar)
public:
    // VxBar's arguments; the bar keeps VxBar's colours until a style is set.
    explicit VxUIBar(Float x = 0, Float y = 0, std::optional<VxBarFillDirection> direction = std::nullopt,
                     Int width = 100, Int height = 10, Parent parentRef = nullptr, String variable = "",
                     Float min = 0, Float max = 100, Bool showBorder = false);
    ~VxUIBar() override;

    String name;
    Bool broadcastToVxUI = false;

    const Ref<VxUIBarStyle>& get_style() const { return _style; }
    // Stores it, then resizes to the current bar size.
    const Ref<VxUIBarStyle>& set_style(Ref<VxUIBarStyle> style);

    // The sprite's size, the bar's size (truncated), the pictures from the style, then the
    // range and value again so the filled part follows the new size.
    void resize(Float w, Float h) override;
    // A bar of the same size (less 2 each way, with a border, when the style has a border
    // colour), place, direction, parent, range and value, sharing the style.
    Ref<VxSprite> clone() override;

    // [SECTION] Widget
    Float get_width() override { return VxBar::get_width(); }
    Float set_width(Float value) override { return VxBar::set_width(value); }
    Float get_height() override { return VxBar::get_height(); }
    Float set_height(Float value) override { return VxBar::set_height(value); }
    const String& get_name() override { return name; }
    void set_name(const String& value) override { name = value; }
    Bool get_broadcastToVxUI() override { return broadcastToVxUI; }
    void set_broadcastToVxUI(Bool value) override { broadcastToVxUI = value; }
    const std::optional<VxUIParams>& get_params() override { return _params; }
    void set_params(std::optional<VxUIParams> value) override { _params = std::move(value); }

private:
    Ref<VxUIBarStyle> _style;
    std::optional<VxUIParams> _params;
    // Kept so that a resize with a gradient style builds no colour lists.
    std::vector<VxColor> _emptyColors;
    std::vector<VxColor> _filledColors;
};

}  // namespace vexel
