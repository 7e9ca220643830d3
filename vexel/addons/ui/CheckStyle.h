#pragma once

#include <optional>

#include "vexel/addons/ui/ButtonLabelStyle.h"

namespace vexel {

class VxUICheckBox;

// A label style plus a colour for a whole check box: radio groups keep one for their
// enabled and one for their disabled choices.
class CheckStyle : public ButtonLabelStyle {
    VX_PROPERTIES(CheckStyle)

public:
    // Given to the check box through its colour setter; none leaves its colour alone.
    std::optional<VxColor> checkColor;

    // The arguments come in the order check colour, font, align, colour, border.
    explicit CheckStyle(std::optional<VxColor> checkColor = std::nullopt, Ref<FontDef> font = nullptr,
                        std::optional<String> align = std::nullopt,
                        std::optional<VxColor> color = std::nullopt, Ref<BorderDef> border = nullptr)
        : ButtonLabelStyle(std::move(font), std::move(align), color, std::move(border)),
          checkColor(checkColor) {}

    // The check colour on the box and its members, then the label style on its label, so a
    // style colour wins on the label.
    void applyToCheck(VxUICheckBox& check) const;
};

}  // namespace vexel
