#pragma once

#include "vexel/addons/ui/VxUITypedButton.h"

namespace vexel {

// A widget button whose label is any sprite, or a sprite group whose members it centres on
// each other. It keeps the engine's default button image until it is skinned; every state
// resets the label's tint to white.
class VxUISpriteButton : public VxUITypedButton<VxSprite> {
    VX_CLASS_NAME(VxUISpriteButton, "vexel.addons.ui.VxUISpriteButton");
    VX_PROPERTIES(VxUISpriteButton)
public:
    using Typed = VxUITypedButton<VxSprite>;

    static Ref<VxUISpriteButton> create(Float x = 0, Float y = 0, const Ref<VxSprite>& asset = nullptr,
                                        Callback onClick = nullptr);
    static Ref<VxUISpriteButton> vxCreate() { return create(); }
    ~VxUISpriteButton() override;

    // The typed button's resize, then the label centred again.
    void resize(Float w, Float h) override;
    // A group label's members are first centred on each other.
    void autoCenterLabel() override;

protected:
    VxUISpriteButton(Float x, Float y, Callback onClick);
};

}  // namespace vexel
