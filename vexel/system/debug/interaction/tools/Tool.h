#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "vexel/VxTypes.h"
#include "vexel/system/debug/DebuggerGraphics.h"
#include "vexel/system/ui/VxSystemButton.h"

namespace vexel {

class Interaction;

// A tool of the interaction window: its button in the window (none for a tool worked by
// keys only), its cursor, and per-frame update and drawing while the window is active.
class Tool : public platform::Sprite {
public:
    Tool() = default;

    Ref<VxSystemButton> button;
    Ref<platform::BitmapData> cursor;
    // The registered cursor shown in place of the default; empty for the default.
    String cursorInUse;

    virtual Tool* init(Interaction* brain);
    virtual void update() {}
    virtual void draw() {}
    virtual void activate() {}
    virtual void deactivate() {}
    // The window's active tool is this one and the window is visible.
    Bool isActive() const;
    void setButton(const DebuggerImage& icon);
    void setCursor(const Ref<platform::BitmapData>& icon);
    void setCursorInUse(const String& value) { cursorInUse = value; }
    void useDefaultCursor() { cursorInUse.clear(); }
    void onButtonClicked();
    const String& getName() const { return _name; }
    virtual void destroy() {}

protected:
    String _name = "(Unknown tool)";
    std::optional<String> _shortcut;
    // The window the tool belongs to; it owns the tool.
    Interaction* _brain = nullptr;
};

}  // namespace vexel
