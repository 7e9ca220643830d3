/*
 * Turns stage mouse and key events into state that debugger tools poll, and keeps the tool cursor,
 * the active tool and the selection marks in step with it. Events arrive between frames and only
 * record positions, flags and turn numbers. A frame's update then runs the tools against that
 * record, advances the turn and clears the one-frame flags. Drawing hangs on the postDraw signal,
 * where the tools draw before the selection marks. Listeners are set up in the constructor and
 * dropped by destroy or the destructor, whichever comes first.
 */
#include "vexel/system/debug/interaction/Interaction.h"

#include <cmath>

#include "platform/app/Application.h"
#include "platform/core/Num.h"
#include "platform/display/Bitmap.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/VxSubState.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/debug/DebuggerGraphics.h"
#include "vexel/system/debug/VxDebugger.h"
#include "vexel/system/debug/interaction/tools/Eraser.h"
#include "vexel/system/debug/interaction/tools/Mover.h"
#include "vexel/system/debug/interaction/tools/Pointer.h"
#include "vexel/system/debug/interaction/tools/Transform.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/util/VxSpriteUtil.h"

namespace vexel {

namespace {

// Falls back to 1 while there is no scale mode or scale, so the divisions in updateMouse leave
// stage coordinates unchanged.
Float scaleX() { return VxG::scaleMode && VxG::scaleMode->scale ? VxG::scaleMode->scale->x : 1; }
Float scaleY() { return VxG::scaleMode && VxG::scaleMode->scale ? VxG::scaleMode->scale->y : 1; }

}  // namespace

// The window's stage and container listeners are registered under the pointer's address,
// so that they stay apart from the window base's own (one listener per owner and type).
Interaction::Interaction(platform::Sprite* container)
    : Window("Tools", DebuggerGraphics::create(DebuggerGraphics::interactive), 40, 25, false, nullptr, false,
             true) {
    reposition(2, 100);
    _container.reset(container);
    // Must exist before the tools are added: registerCustomCursor silently drops an icon while
    // this sprite is null. Mouse input is off because the sprite follows the pointer and would
    // otherwise become a target of the mouse events itself.
    _customCursor = makeRef<platform::Sprite>();
    _customCursor->mouseEnabled = false;
    if (container) container->addChild(_customCursor);

    addTool(makeRef<Pointer>());
    addTool(makeRef<Mover>());
    addTool(makeRef<Eraser>());
    addTool(makeRef<Transform>());

    if (VxG::signals) VxG::signals->postDraw.add(this, &Interaction::postDraw);
    if (VxG::debugger)
        VxG::debugger->visibilityChanged.add(this, &Interaction::handleDebuggerVisibilityChanged);

    const void* key = &_vexelPointer;
    if (platform::Application* app = platform::Application::current()) {
        platform::Stage& stage = app->stage();
        stage.addEventListener(
            platform::MouseEvent::MOUSE_MOVE, [this](platform::Event& e) { updateMouse(e); }, 0, key);
        stage.addEventListener(
            platform::MouseEvent::MOUSE_DOWN, [this](platform::Event& e) { handleMouseClick(e); }, 0, key);
        stage.addEventListener(
            platform::MouseEvent::MOUSE_UP, [this](platform::Event& e) { handleMouseClick(e); }, 0, key);
        stage.addEventListener(
            platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) { handleKeyEvent(e); }, 0, key);
        stage.addEventListener(
            platform::KeyboardEvent::KEY_UP, [this](platform::Event& e) { handleKeyEvent(e); }, 0, key);
        _stage.reset(&stage);
    }
    // Over and out events of the container drive _debuggerInteraction, which makes
    // updateCustomCursors hand the pointer back to the system cursor.
    if (container) {
        container->addEventListener(
            "mouseOver", [this](platform::Event& e) { handleMouseInDebugger(e); }, 0, key);
        container->addEventListener(
            "mouseOut", [this](platform::Event& e) { handleMouseInDebugger(e); }, 0, key);
    }
    _listening = true;
}

// Covers a window dropped without destroy; the listeners capture this, so they must not outlive
// it.
Interaction::~Interaction() { removeListeners(); }

void Interaction::removeListeners() {
    // Makes a second call harmless, since destroy and the destructor both come here.
    if (!_listening) return;
    _listening = false;
    if (VxG::signals) VxG::signals->postDraw.remove(this, &Interaction::postDraw);
    if (VxG::debugger)
        VxG::debugger->visibilityChanged.remove(this, &Interaction::handleDebuggerVisibilityChanged);
    const void* key = &_vexelPointer;
    // Stage and container are held weakly; if one is already gone, its listeners have nothing left
    // to be removed from. The type lists here must match those registered in the constructor,
    // under the same key.
    if (platform::Stage* stage = _stage.get()) {
        for (const char* type : {platform::MouseEvent::MOUSE_MOVE, platform::MouseEvent::MOUSE_DOWN,
                                 platform::MouseEvent::MOUSE_UP, platform::KeyboardEvent::KEY_DOWN,
                                 platform::KeyboardEvent::KEY_UP})
            stage->removeEventListener(type, key);
    }
    if (platform::Sprite* container = _container.get()) {
        container->removeEventListener("mouseOver", key);
        container->removeEventListener("mouseOut", key);
    }
}

// [SECTION] Tools

void Interaction::addTool(const Ref<Tool>& tool) {
    tool->init(this);
    _tools.push_back(tool);
    if (!tool->button) return;
    // The tool is already in _tools, so n counts its button too. Buttons fill two columns: the
    // third gives rows = 2 and 3 / 2 = 1, so x = 10 and y = 40; the fourth gives 4 / 2 = 2, so x =
    // 35 on the same row. The window then measures 60 by 60.
    const Int n = countToolsWithUIButton();
    const Int rows = platform::num::ceilInt(n * 0.5);
    tool->button->set_x(25 * (n / rows) - 15);
    tool->button->set_y(20 * rows);
    addChild(tool->button);
    resize(25 * std::min(n, 2) + 10, 25 * rows + 10);
}

Int Interaction::countToolsWithUIButton() const {
    Int n = 0;
    for (const Ref<Tool>& t : _tools)
        if (t->button) ++n;
    return n;
}

Bool Interaction::isActive() const { return VxG::debugger && VxG::debugger->visible && visible; }

// Choosing the tool that is already active switches it off, so a button can pass its own tool each
// time. The old tool is deactivated before the new one is stored, and null leaves no tool active.
void Interaction::setActiveTool(Tool* value) {
    if (activeTool) {
        activeTool->deactivate();
        if (activeTool->button) activeTool->button->set_toggled(true);
    }
    if (value == activeTool.get()) value = nullptr;
    activeTool = Ref<Tool>(value);
    if (activeTool) {
        setToolsCursorVisibility(true);
        if (activeTool->button) activeTool->button->set_toggled(false);
        // activate may call setActiveTool again, as the eraser does to switch itself off.
        // activeTool can therefore be null afterwards, which updateCustomCursors checks for
        // itself.
        activeTool->activate();
        updateCustomCursors();
    } else {
        setSystemCursorVisibility(true);
    }
    // The game's mouse is disabled while a tool is in use, so clicks meant for the tool do not
    // also act on the game.
    if (VxG::mouse) VxG::mouse->enabled = !isInUse();
}

// [SECTION] Cursors

void Interaction::registerCustomCursor(const String& name, const Ref<platform::BitmapData>& icon) {
    // The name is the key by which updateCustomCursors picks the icon, so it has to equal the
    // tool's getName or its cursorInUse. The icon stays hidden until it is picked.
    if (!icon || !_customCursor) return;
    auto sprite = makeRef<platform::Sprite>();
    sprite->name = name;
    sprite->visible = false;
    sprite->addChild(makeRef<platform::Bitmap>(icon));
    _customCursor->addChild(sprite);
}

void Interaction::updateCustomCursors() {
    // With no tool, a tool without a cursor, or the pointer over the debugger, the system cursor
    // is used and the icons are left as they are.
    if (!activeTool || _debuggerInteraction || !activeTool->cursor) {
        if (VxG::mouse) VxG::mouse->set_useSystemCursor(true);
        return;
    }
    // cursorInUse lets one tool switch between several registered icons; when empty, the tool's
    // own name selects the icon.
    const String& name = activeTool->cursorInUse.empty() ? activeTool->getName() : activeTool->cursorInUse;
    if (_customCursor)
        for (const auto& child : _customCursor->children()) child->visible = child->name == name;
    if (VxG::mouse && VxG::mouse->visible) VxG::mouse->set_visible(false);
}

void Interaction::setSystemCursorVisibility(Bool status) {
    if (VxG::mouse) VxG::mouse->set_useSystemCursor(status);
    if (_customCursor) _customCursor->visible = !status;
}

void Interaction::setToolsCursorVisibility(Bool status) {
    // The system cursor goes off for either status. Hiding also hides each icon, so that showing
    // the parent again does not bring back the icon of an earlier tool.
    if (VxG::mouse) VxG::mouse->set_useSystemCursor(false);
    if (!_customCursor) return;
    _customCursor->visible = status;
    if (!status)
        for (const auto& child : _customCursor->children()) child->visible = false;
}

void Interaction::saveSystemCursorInfo() {
    if (!VxG::mouse) return;
    _wasMouseVisible = VxG::mouse->visible;
    _wasUsingSystemCursor = VxG::mouse->useSystemCursor;
}

void Interaction::restoreSystemCursor() {
    if (VxG::mouse) {
        VxG::mouse->set_useSystemCursor(_wasUsingSystemCursor);
        VxG::mouse->set_visible(_wasMouseVisible);
    }
    if (_customCursor) _customCursor->visible = false;
}

// [SECTION] Pointer and keys

void Interaction::updateMouse(platform::Event& event) {
    // Half the cursor's size, divided by the game scale, is the offset to its centre: a width of
    // 16 at scale 2 gives 4. Without a tool cursor the offset stays 0.
    auto* m = dynamic_cast<platform::MouseEvent*>(&event);
    if (!m) return;
    Float ox = 0, oy = 0;
    if (activeTool && activeTool->cursor) {
        ox = activeTool->cursor->get_width() / scaleX() * 0.5;
        oy = activeTool->cursor->get_height() / scaleY() * 0.5;
    }
    if (_customCursor) {
        _customCursor->set_x(m->stageX + ox);
        _customCursor->set_y(m->stageY + oy);
    }
    // Stage pixels become game pixels here: stageX 200 at scale 2 gives 100. The world position is
    // refreshed only when there is a camera.
    _vexelPointer.setGlobalScreenPosition(platform::num::toInt(m->stageX / scaleX()),
                                          platform::num::toInt(m->stageY / scaleY()));
    if (VxG::get_camera()) _vexelPointer.updatePositions();
    if (vexelPointer) vexelPointer->set(_vexelPointer.x + ox, _vexelPointer.y + oy);
}

void Interaction::handleMouseClick(platform::Event& event) {
    const bool down = event.type == platform::MouseEvent::MOUSE_DOWN;
    // Only presses are filtered. A release over the debugger must still get through, or a drag
    // begun in the game would leave pointerPressed set.
    if (down && belongsToDebugger(dynamic_cast<platform::DisplayObject*>(event.target))) return;
    pointerJustPressed = down;
    pointerJustReleased = event.type == platform::MouseEvent::MOUSE_UP;
    if (pointerJustPressed)
        pointerPressed = true;
    else if (pointerJustReleased)
        pointerPressed = false;
}

void Interaction::handleMouseInDebugger(platform::Event& event) {
    if (!isActive()) return;
    if (event.type == "mouseOver")
        _debuggerInteraction = true;
    else if (event.type == "mouseOut")
        _debuggerInteraction = false;
    event.stopPropagation();
}

void Interaction::handleKeyEvent(platform::Event& event) {
    auto* k = dynamic_cast<platform::KeyboardEvent*>(&event);
    if (!k) return;
    const Int code = Int(k->keyCode);
    if (event.type == platform::KeyboardEvent::KEY_DOWN) {
        _keysDown[code] = true;
    } else if (event.type == platform::KeyboardEvent::KEY_UP) {
        _keysDown[code] = false;
        // Stores the turn of the release, which keyJustPressed compares with the current one.
        _keysUp[code] = _turn;
    }
}

Bool Interaction::keyPressed(Int key) const {
    auto it = _keysDown.find(key);
    return it != _keysDown.end() && it->second;
}

Bool Interaction::keyJustPressed(Int key) const {
    auto it = _keysUp.find(key);
    // A release at turn 5 gives 0 in the next update and 1 in the one after, when this is true. A
    // key with no release counts as turn 0; _turn starts at 2, so the difference never is 1 for
    // it.
    return _turn - (it != _keysUp.end() ? it->second : 0) == 1;
}

Bool Interaction::belongsToDebugger(const platform::DisplayObject* object) {
    // The walk starts at the object itself; null, as when an event target is no display object,
    // gives false.
    for (const platform::DisplayObject* o = object; o; o = o->get_parent())
        if (dynamic_cast<const VxDebugger*>(o)) return true;
    return false;
}

void Interaction::handleDebuggerVisibilityChanged() {
    // The game's cursor settings are saved on showing, before tools change them, and put back on
    // hiding.
    if (VxG::debugger && VxG::debugger->visible)
        saveSystemCursorInfo();
    else
        restoreSystemCursor();
}

// [SECTION] Finding and drawing

void Interaction::clearSelection() {
    if (selectedItems) selectedItems->clear();
}

void Interaction::findItemsWithinState(std::vector<Ref<VxBasic>>& items, VxState* state, const VxRect& area) {
    if (!state) return;
    // Hits are appended, the state's own before those of its substates, which are followed down
    // the chain.
    findItemsWithinArea(items, *state, area);
    if (state->subState) findItemsWithinState(items, state->subState.get(), area);
}

void Interaction::findItemsWithinArea(std::vector<Ref<VxBasic>>& items, VxTypedGroupBase& members,
                                      const VxRect& area) {
    Ref<VxRect> hit = makeRef<VxRect>();
    // Walks from last to first, so later members come first in the result. Groups that are hidden
    // or do not exist are skipped with all their contents.
    for (Int i = members.length - 1; i >= 0; --i) {
        VxBasic* member = members.basicMemberAt(i);
        if (!member || !member->visible || !member->exists) continue;
        if (VxTypedGroupBase* group = VxTypedGroupBase::resolveGroup(member)) {
            findItemsWithinArea(items, *group, area);
            continue;
        }
        auto* sprite = dynamic_cast<VxSprite*>(member);
        if (!sprite) continue;
        sprite->getHitbox(hit);
        // Strict comparisons: boxes that merely touch do not count. An area from x 0 with width 10
        // misses a hitbox starting at 10, while an area of size zero still hits a box around its
        // point.
        if (area.x < hit->x + hit->width && hit->x < area.x + area.width && area.y < hit->y + hit->height &&
            hit->y < area.y + area.height)
            items.emplace_back(member);
    }
}

platform::Graphics* Interaction::getDebugGraphics() const {
    if (!VxG::renderBlit()) return nullptr;
    platform::Graphics& gfx = VxSpriteUtil::flashGfx();
    // Each call wipes the shared canvas, so a drawing must be rendered into the camera before the
    // next caller asks for it.
    gfx.clear();
    return &gfx;
}

void Interaction::drawDebugGraphicsIntoCamera() {
    const Ref<VxCamera> camera = VxG::get_camera();
    if (camera && camera->buffer) camera->buffer->draw(&VxSpriteUtil::flashGfxSprite());
}

void Interaction::drawItemsSelection() {
    platform::Graphics* gfx = getDebugGraphics();
    if (!gfx || !selectedItems) return;
    const Ref<VxCamera> camera = VxG::get_camera();
    if (!camera) return;
    for (const Ref<VxObject>& member : selectedItems->members) {
        if (!member || !member->scrollFactor || !member->isOnScreen(camera.get())) continue;
        gfx->lineStyle(0.9, 0xFF0000u, 1);
        // Subtracting the scroll gives the position in the camera's buffer: x 150 with scroll 100
        // is drawn at 50.
        gfx->drawRect(member->x - camera->scroll->x, member->y - camera->scroll->y, member->get_width(),
                      member->get_height());
    }
    if (VxG::renderBlit()) drawDebugGraphicsIntoCamera();
}

void Interaction::postDraw() {
    if (!isActive()) return;
    // Each tool draws, active or not. The list is iterated directly, so draw must not add or
    // remove tools.
    for (const Ref<Tool>& tool : _tools) tool->draw();
    if (shouldDrawItemsSelection) drawItemsSelection();
}

// [SECTION] Frame and life

void Interaction::update() {
    if (!isActive()) return;
    updateCustomCursors();
    // By index, each tool held while it runs: a tool may switch tools (the eraser does).
    for (size_t i = 0; i < _tools.size(); ++i) {
        const Ref<Tool> tool = _tools[i];
        tool->update();
    }
    // The turn advances and the flags clear only after the tools have run; done earlier, a click
    // recorded since the last frame would be lost before they read it.
    ++_turn;
    pointerJustPressed = false;
    pointerJustReleased = false;
}

void Interaction::toggleVisible() {
    Window::toggleVisible();
    if (!visible) {
        // The order matters: setActiveTool(nullptr) turns the system cursor on, and
        // restoreSystemCursor then replaces that with the saved settings.
        setActiveTool(nullptr);
        restoreSystemCursor();
    }
}

void Interaction::destroy() {
    // Comes first, so that no event or draw signal reaches the tools and cursor while they are
    // taken down.
    removeListeners();
    if (_customCursor) {
        if (platform::DisplayObjectContainer* parent = _customCursor->get_parent())
            parent->removeChild(_customCursor);
        _customCursor = nullptr;
    }
    for (const Ref<Tool>& tool : _tools)
        if (tool) tool->destroy();
    _tools.clear();
    activeTool = nullptr;
    if (selectedItems) selectedItems->destroy();
    selectedItems = nullptr;
    vexelPointer = nullptr;
    _keysDown.clear();
    _keysUp.clear();
}

}  // namespace vexel
