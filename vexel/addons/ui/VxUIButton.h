#pragma once

#include <optional>

#include "vexel/addons/ui/ButtonLabelStyle.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/VxUITypedButton.h"
#include "vexel/addons/ui/interfaces/ILabeled.h"

namespace vexel {

// A widget button with a text label: the default skin at 80 by 20 unless told otherwise, a
// label style per state (colour and border), an icon stamped onto every frame, and clones.
class VxUIButton : public VxUITypedButton<VxUIText>, public ILabeled {
    VX_CLASS_NAME(VxUIButton, "vexel.addons.ui.VxUIButton");
    VX_PROPERTIES(VxUIButton)
public:
    using Typed = VxUITypedButton<VxUIText>;

    // A label text makes an 80-wide, size-8, dark grey centred label. With loadDefault the
    // default skin is loaded at the button's size; otherwise loadBlank gives a clear skin
    // and neither gives none (size 0 by 0).
    static Ref<VxUIButton> create(Float x = 0, Float y = 0, std::optional<String> label = std::nullopt,
                                  Callback onClick = nullptr, Bool loadDefault = true, Bool loadBlank = false,
                                  Int color = static_cast<Int>(0xFFFFFFFFu));
    static Ref<VxUIButton> vxCreate() { return create(); }
    ~VxUIButton() override;

private:
    // [SECTION] Fields
    // The picture before the first icon was stamped on it.
    Ref<platform::BitmapData> _noIconGraphicsBkup;

public:
    // Label styles applied on up and out, over and down, in the normal and toggled states.
    Ref<ButtonLabelStyle> up_style, over_style, down_style;
    Ref<ButtonLabelStyle> up_toggle_style, over_toggle_style, down_toggle_style;

    // [SECTION] Label
    Ref<VxUIText> setLabel(const Ref<VxUIText>& text) override;
    Ref<VxUIText> getLabel() override { return get_label(); }
    // setFormat on the label; null without a label.
    VxUIText* setLabelFormat(std::optional<String> font = std::nullopt, Int size = 8,
                             VxColor color = VxColor(0xFFFFFFFFu),
                             std::optional<String> alignment = std::nullopt,
                             std::optional<VxTextBorderStyle> borderStyle = std::nullopt,
                             VxColor borderColor = VxColor(0u), Bool embedded = true);

    // [SECTION] Icons
    // Stamps the icon onto every frame, centred unless told where.
    void addIcon(VxSprite* icon, Int x = 0, Int y = 0, Bool center = true);
    // The picture from before the first icon.
    void removeIcon();
    void changeIcon(VxSprite* icon);

    // [SECTION] Overrides
    Ref<VxSprite> clone() override;
    // The typed button's, then another text button's styles and label format.
    void copyStyle(Typed& other) override;
    // The label's field keeps the button's width.
    void resetHelpers() override;
    // The default skin is not loaded at construction: the constructor sizes the button.
    void loadDefaultGraphic() override {}
    void onUpHandler() override;
    void onDownHandler() override;
    void onOverHandler() override;
    void onOutHandler() override;
    void resize(Float w, Float h) override { Typed::resize(w, h); }
    void autoCenterLabel() override { Typed::autoCenterLabel(); }
    void destroy() override;

protected:
    VxUIButton(Float x, Float y, Callback onClick, std::optional<String> label, Bool loadDefault,
               Bool loadBlank, Int color);
    // The typed button's set-up, then colour, label and skin.
    void init() override;

private:
    // The constructor's arguments for init.
    std::optional<String> _initLabel;
    Bool _initLoadDefault = true;
    Bool _initLoadBlank = false;
    Int _initColor = -1;

    void applyStyle(const Ref<ButtonLabelStyle>& normal, const Ref<ButtonLabelStyle>& toggledStyle);
};

}  // namespace vexel
