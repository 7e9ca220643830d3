#pragma once

#include <map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "vexel/VxBasic.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/VxPointer.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/debug/Window.h"
#include "vexel/system/debug/interaction/tools/Tool.h"

namespace vexel {

class VxState;

// The debugger's "Tools" window: one button per tool, the selected game objects, the
// pointer and keys as the tools read them, a tool cursor in place of the system cursor and
// red marks around the selection (drawn into the default camera's buffer, so only in the
// blit render method). Pointer and key events are recorded as they arrive; the owner calls
// update once a frame, which lets every tool read them.
class Interaction : public Window {
public:
    explicit Interaction(platform::Sprite* container);
    ~Interaction() override;

    Ref<Tool> activeTool;
    // Not owned: the objects stay the game's.
    Ref<VxTypedGroup<VxObject>> selectedItems = makeRef<VxTypedGroup<VxObject>>();
    // World position of the pointer, shifted to the centre of the active tool's cursor.
    Ref<VxPoint> vexelPointer = makeRef<VxPoint>();
    Bool pointerJustPressed = false;
    Bool pointerJustReleased = false;
    Bool pointerPressed = false;
    Bool shouldDrawItemsSelection = true;

    void addTool(const Ref<Tool>& tool);
    Int countToolsWithUIButton() const;
    template <class T>
    T* getTool() const {
        for (const Ref<Tool>& t : _tools)
            if (auto* found = dynamic_cast<T*>(t.get())) return found;
        return nullptr;
    }
    Bool isActive() const;
    Bool isInUse() const { return isActive() && activeTool; }
    // In the blit render method, the shared scratch canvas cleared; otherwise null.
    platform::Graphics* getDebugGraphics() const;
    // Renders the scratch canvas into the default camera's buffer.
    static void drawDebugGraphicsIntoCamera();
    void clearSelection();
    Bool keyPressed(Int key) const;
    // True in exactly one update: the second after the key's release.
    Bool keyJustPressed(Int key) const;
    void setActiveTool(Tool* value);
    void registerCustomCursor(const String& name, const Ref<platform::BitmapData>& icon);
    void updateCustomCursors();
    void setSystemCursorVisibility(Bool status);
    void setToolsCursorVisibility(Bool status);
    void saveSystemCursorInfo();
    void restoreSystemCursor();
    void findItemsWithinState(std::vector<Ref<VxBasic>>& items, VxState* state, const VxRect& area);
    void findItemsWithinArea(std::vector<Ref<VxBasic>>& items, VxTypedGroupBase& members, const VxRect& area);
    void drawItemsSelection();
    void postDraw();
    static Bool belongsToDebugger(const platform::DisplayObject* object);
    void handleMouseClick(platform::Event& event);
    void handleMouseInDebugger(platform::Event& event);
    void updateMouse(platform::Event& event);
    void handleKeyEvent(platform::Event& event);
    void handleDebuggerVisibilityChanged();

    void update() override;
    void toggleVisible() override;
    void destroy() override;

    const std::vector<Ref<Tool>>& get_tools() const { return _tools; }
    const Ref<platform::Sprite>& get_customCursor() const { return _customCursor; }
    Bool get_debuggerInteraction() const { return _debuggerInteraction; }
    Int get_turn() const { return _turn; }

private:
    WeakRef<platform::Sprite> _container;
    Ref<platform::Sprite> _customCursor;
    std::vector<Ref<Tool>> _tools;
    Int _turn = 2;
    std::map<Int, Bool> _keysDown;
    std::map<Int, Int> _keysUp;
    Bool _wasMouseVisible = false;
    Bool _wasUsingSystemCursor = false;
    Bool _debuggerInteraction = false;
    VxPointer _vexelPointer;
    WeakRef<platform::Stage> _stage;
    Bool _listening = false;

    void removeListeners();
};

}  // namespace vexel
