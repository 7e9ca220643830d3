#pragma once

#include "platform/core/Types.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxTypedButton.h"

namespace game {

// The skinnable push button the menus build on, with a text label.
using WidgetButton = vexel::VxTypedButton<vexel::VxText>;

// Skins the button with one image of three stacked frames of w by h (normal, highlight,
// pressed), used at their own size.
void skinButton(WidgetButton& button, const platform::String& image, platform::Int w, platform::Int h);
// Entry 0 of the label offsets gets the y and serves all three states, so the label stays
// in place when the button is hovered or pressed.
void shareLabelOffset(WidgetButton& button, platform::Float y);
// Centres the label on the button; the label offsets move it from there.
void centerLabel(WidgetButton& button);

}  // namespace game
