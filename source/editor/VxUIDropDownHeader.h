#pragma once

#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/addons/ui/VxUIText.h"

namespace game {

using platform::Int;
using platform::Ref;
using platform::String;

// The closed face of the game's drop-down list: a frame, the selected label and the button
// with the drop mark. The button's hit box spans the whole header while the mark stays drawn
// at its right end. Distinct from the widget library's header of that name.
class VxUIDropDownHeader : public vexel::VxUIGroup {
    VX_CLASS_NAME(VxUIDropDownHeader, "VxUIDropDownHeader");
    VX_PROPERTIES(VxUIDropDownHeader)
public:
    // Parts not given are made: a 20 px high box panel `width` wide, a thin button with the
    // drop mark, a black label.
    explicit VxUIDropDownHeader(Int width = 120, Ref<vexel::VxSprite> background = nullptr,
                                Ref<vexel::VxUIText> text = nullptr,
                                Ref<vexel::VxUISpriteButton> button = nullptr);
    ~VxUIDropDownHeader() override;

    // Its width and height set the size of every list entry.
    Ref<vexel::VxSprite> background;
    Ref<vexel::VxUIText> text;
    // Its release opens and closes the list.
    Ref<vexel::VxUISpriteButton> button;

    void destroy() override;
};

}  // namespace game
