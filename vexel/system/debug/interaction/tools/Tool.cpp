/*
 * Ties a tool to its window and gives it a button and a cursor. The name must be set before either
 * is made, since the tooltip text and the cursor's registration both use it.
 */
#include "vexel/system/debug/interaction/tools/Tool.h"

#include "vexel/system/debug/Tooltip.h"
#include "vexel/system/debug/interaction/Interaction.h"

namespace vexel {

Tool* Tool::init(Interaction* brain) {
    _brain = brain;
    return this;
}

Bool Tool::isActive() const { return _brain && _brain->activeTool.get() == this && _brain->visible; }

void Tool::setButton(const DebuggerImage& icon) {
    button = makeRef<VxSystemButton>(
        DebuggerGraphics::create(icon), [this] { onButtonClicked(); }, true);
    button->set_toggled(true);
    String text = _name;
    // "Mover" with the shortcut "Shift" reads "Mover (Shift)".
    if (_shortcut) text += " (" + *_shortcut + ")";
    Tooltip::add(button.get(), text);
}

void Tool::setCursor(const Ref<platform::BitmapData>& icon) {
    cursor = icon;
    if (_brain) _brain->registerCustomCursor(_name, icon);
}

void Tool::onButtonClicked() {
    if (_brain) _brain->setActiveTool(this);
}

}  // namespace vexel
