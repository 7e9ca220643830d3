#pragma once

#include <optional>

#include "vexel/ui/VxTypedButton.h"

namespace vexel {

// The typed button over a sprite label, with a caption that can be rendered into the label.
class VxSpriteButton : public VxTypedButton<VxSprite> {
    VX_CLASS_NAME(VxSpriteButton, "vexel.ui.VxSpriteButton");
    VX_PROPERTIES(VxSpriteButton)
public:
    // A null label makes a button without one.
    static Ref<VxSpriteButton> create(Float x = 0, Float y = 0, const Ref<VxSprite>& label = nullptr,
                                      Callback onClick = nullptr);
    static Ref<VxSpriteButton> vxCreate() { return create(); }
    ~VxSpriteButton() override;

    // Renders the text as the label's picture (making a plain sprite label when there is
    // none); a null text changes nothing. Returns the button.
    VxSpriteButton* createTextLabel(const std::optional<String>& text,
                                    const std::optional<String>& font = std::nullopt, Int size = 8,
                                    VxColor color = VxColor(0x333333u), const String& align = "center");

protected:
    const std::type_info& spriteStepsClass() const override { return spriteStepsOf<VxSpriteButton>(); }
    VxSpriteButton(Float x, Float y, Callback onClick);
    // The typed button's set-up, then the label offsets (-1, +4).
    void init() override;
};

}  // namespace vexel
