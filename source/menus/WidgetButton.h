#pragma once

#include <functional>

#include "platform/core/Types.h"
#include "source/menus/WidgetButtonFwd.h"
#include "vexel/addons/ui/VxUITypedButton.h"
#include "vexel/text/VxText.h"

namespace vexel {
// The menus' buttons carry plain text labels.
template <>
struct VxUITypedButtonClassName<VxText> {
    static constexpr const char* value = "vexel.addons.ui.VxUITypedButton_vexel_text_VxText";
};
}  // namespace vexel

namespace game {

// Skins the button with one image of three stacked frames of w by h (normal, highlight,
// pressed), each used at its own size.
void skinButton(WidgetButton& button, const platform::String& image, platform::Int w, platform::Int h);
// A button skinned as by skinButton from Paths::image(image), scaled by `scale` with its
// hitbox updated, unsmoothed and not swipeable.
platform::Ref<WidgetButton> skinnedButton(const platform::String& image, platform::Int w, platform::Int h,
                                          platform::Float scale);
// Entry 0 of the label offsets gets the y and serves all three states, so the label stays
// in place when the button is hovered or pressed.
void shareLabelOffset(WidgetButton& button, platform::Float y);
// The menus' square "<" button in the font, at the bottom-left corner of the game `margin`
// pixels in from both edges; pressing it calls `onPress`.
platform::Ref<WidgetButton> backArrowButton(const platform::String& font, platform::Float margin,
                                            std::function<void()> onPress);

}  // namespace game
