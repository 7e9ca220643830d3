#pragma once

#include <optional>

#include "vexel/VxTypes.h"
#include "vexel/addons/ui/BorderDef.h"
#include "vexel/addons/ui/FontDef.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxText;

// The look of a button label: font, border, colour and alignment, each optional; a part
// left null leaves that setting of the text as it is. Buttons keep one per state.
class ButtonLabelStyle : public RefCounted {
    VX_PROPERTIES_ROOT(ButtonLabelStyle)

public:
    Ref<FontDef> font;
    Ref<BorderDef> border;
    std::optional<VxColor> color;
    // A VxTextAlign name.
    std::optional<String> align;

    // The arguments come in the order font, align, colour, border.
    explicit ButtonLabelStyle(Ref<FontDef> font = nullptr, std::optional<String> align = std::nullopt,
                              std::optional<VxColor> color = std::nullopt, Ref<BorderDef> border = nullptr)
        : font(std::move(font)), border(std::move(border)), color(color), align(std::move(align)) {}

    // Font, then border, then colour, then alignment: later parts override earlier ones.
    void apply(VxText& text) const;
};

}  // namespace vexel
