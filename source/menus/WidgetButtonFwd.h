#pragma once

namespace vexel {
class VxText;
template <class T>
class VxUITypedButton;
}  // namespace vexel

namespace game {

// The skinnable push button the menus build on, with a text label (WidgetButton.h defines
// it and its helpers).
using WidgetButton = vexel::VxUITypedButton<vexel::VxText>;

}  // namespace game
