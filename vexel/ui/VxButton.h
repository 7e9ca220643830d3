#pragma once

#include <optional>

#include "vexel/text/VxText.h"
#include "vexel/ui/VxTypedButton.h"

namespace vexel {

// The typed button over a text label: the default button image with a caption centred on
// it (80 pixels wide, size 8, colour 0x333333). The caption keeps the button's width when
// the button's graphic changes.
class VxButton : public VxTypedButton<VxText> {
    VX_CLASS_NAME(VxButton, "vexel.ui.VxButton");
    VX_PROPERTIES(VxButton)
public:
    static constexpr Int NORMAL = VxButtonStatus::NORMAL;
    static constexpr Int HIGHLIGHT = VxButtonStatus::HIGHLIGHT;
    static constexpr Int PRESSED = VxButtonStatus::PRESSED;

    // A null text makes no label (an empty one does).
    static Ref<VxButton> create(Float x = 0, Float y = 0, std::optional<String> text = std::nullopt,
                                Callback onClick = nullptr);
    static Ref<VxButton> vxCreate() { return create(); }
    ~VxButton() override;

    // Makes the caption label when text is set.
    void initLabel(const std::optional<String>& text);
    // The label's text; none without a label.
    std::optional<String> get_text() const;
    // Makes the label when there is none; returns the argument.
    String set_text(const String& text);
    // The caption's field follows the button's width.
    void resetHelpers() override;

protected:
    const std::type_info& spriteStepsClass() const override { return spriteStepsOf<VxButton>(); }
    VxButton(Float x, Float y, Callback onClick);
    // The typed button's set-up, then the caption offsets (-1, +3).
    void init() override;
};

}  // namespace vexel
