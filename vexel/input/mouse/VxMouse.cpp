/*
 * Turns stage mouse events and the game's mouse position into state that game code polls, and
 * switches between the drawn and the system cursor. Events arriving between steps change a button
 * or the wheel; update then reads the position, moves the cursor container and advances the
 * buttons, so a step sees one settled state. The flags visible and useSystemCursor decide together
 * which cursor shows. For replay, record compares the state with the last entry and playback
 * writes an entry back. Destroy has to undo what the constructor registered, because those
 * listeners hold a bare pointer to the mouse.
 */
#include "vexel/input/mouse/VxMouse.h"

#include "platform/app/Mouse.h"
#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/mouse/GraphicCursor.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {
// The stage events the mouse listens to, in the order they are registered.
constexpr const char* STAGE_EVENTS[] = {
    platform::MouseEvent::MOUSE_DOWN,
    platform::MouseEvent::MOUSE_UP,
    platform::MouseEvent::MIDDLE_MOUSE_DOWN,
    platform::MouseEvent::MIDDLE_MOUSE_UP,
    platform::MouseEvent::RIGHT_MOUSE_DOWN,
    platform::MouseEvent::RIGHT_MOUSE_UP,
    platform::Event::MOUSE_LEAVE,
    platform::MouseEvent::MOUSE_WHEEL,
};
}  // namespace

// The stage has to be set before the first listen call, which does nothing while _stage is null. A
// null container is accepted, and the mouse then works without a drawn cursor.
VxMouse::VxMouse(Ref<platform::Sprite> container) : cursorContainer(std::move(container)) {
    if (cursorContainer) {
        cursorContainer->mouseChildren = false;
        cursorContainer->mouseEnabled = false;
    }
    _leftButton = makeRef<VxMouseButton>(VxMouseButtonID::LEFT);
    _stage = Ref<platform::Stage>(VxG::get_stage());
    listen(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event& e) {
        if (_leftButton) _leftButton->onDown(e);
    });
    listen(platform::MouseEvent::MOUSE_UP, [this](platform::Event& e) {
        if (_leftButton) _leftButton->onUp(e);
    });
    _middleButton = makeRef<VxMouseButton>(VxMouseButtonID::MIDDLE);
    _rightButton = makeRef<VxMouseButton>(VxMouseButtonID::RIGHT);
    listen(platform::MouseEvent::MIDDLE_MOUSE_DOWN, [this](platform::Event& e) {
        if (_middleButton) _middleButton->onDown(e);
    });
    listen(platform::MouseEvent::MIDDLE_MOUSE_UP, [this](platform::Event& e) {
        if (_middleButton) _middleButton->onUp(e);
    });
    listen(platform::MouseEvent::RIGHT_MOUSE_DOWN, [this](platform::Event& e) {
        if (_rightButton) _rightButton->onDown(e);
    });
    listen(platform::MouseEvent::RIGHT_MOUSE_UP, [this](platform::Event& e) {
        if (_rightButton) _rightButton->onUp(e);
    });
    listen(platform::Event::MOUSE_LEAVE, [this](platform::Event& e) { onMouseLeave(e); });
    listen(platform::MouseEvent::MOUSE_WHEEL, [this](platform::Event& e) { onMouseWheel(e); });
    // The value of visible is applied by onGameStart, not here: until then the system pointer is
    // hidden and no cursor image is loaded.
    if (VxG::signals) VxG::signals->postGameStart.add(VxListener<void()>(this, &VxMouse::onGameStart));
    platform::Mouse::hide();
}

// Covers a mouse dropped without a destroy call. After an explicit destroy this runs it a second
// time and finds the stage, buttons and bitmap already null.
VxMouse::~VxMouse() { destroy(); }

// Passes this as the owner of the listener, which is the key destroy uses to remove it. A type
// listened to here must also be in STAGE_EVENTS, or its lambda would stay on the stage with a
// dangling pointer.
void VxMouse::listen(const char* type, platform::EventDispatcher::Listener listener) {
    if (_stage) _stage->addEventListener(type, std::move(listener), 0, this);
}

// [SECTION] Input manager

void VxMouse::update() {
    // Saved before the new position is read, since get_justMoved compares the two. If x goes from
    // 10 to 12, _prevX is 10 and the mouse has moved; at the next update with x still 12, _prevX
    // is 12 and it has not.
    _prevX = x;
    _prevY = y;
    VxGame* game = VxG::game.get();
    Float mouseX = game ? game->get_mouseX() : 0;
    Float mouseY = game ? game->get_mouseY() : 0;
    setGlobalScreenPositionUnsafe(mouseX, mouseY);
    if (visible && cursorContainer) {
        cursorContainer->set_x(mouseX);
        cursorContainer->set_y(mouseY);
    }
    // The buttons come after the position because VxMouseButton::update takes the mouse's screen
    // position when it sees a press.
    if (_leftButton) _leftButton->update();
    if (_middleButton) _middleButton->update();
    if (_rightButton) _rightButton->update();
    // A wheel event sets _wheelUsed, so the first update after it keeps the delta and clears the
    // flag, and the second sets wheel back to 0.
    if (!_wheelUsed) wheel = 0;
    _wheelUsed = false;
}

void VxMouse::reset() {
    if (_leftButton) _leftButton->reset();
    if (_middleButton) _middleButton->reset();
    if (_rightButton) _rightButton->reset();
}

void VxMouse::onFocus() {
    reset();
    // Comes before set_visible. In the other order a hidden mouse that uses the system cursor
    // would get it back, because showSystemCursor does not look at visible.
    set_useSystemCursor(useSystemCursor);
    set_visible(_visibleWhenFocusLost);
}

void VxMouse::onFocusLost() {
    _visibleWhenFocusLost = visible;
    if (visible) set_visible(false);
    // Comes last, because set_visible(false) hides the system pointer too, and the user needs it
    // outside the game.
    platform::Mouse::show();
}

void VxMouse::destroy() {
    if (_stage) {
        // Removing by owner takes off the lambdas added through listen. With _stage cleared
        // afterwards, a second destroy skips this block.
        for (const char* type : STAGE_EVENTS) _stage->removeEventListener(type, this);
        _stage = nullptr;
    }
    cursorContainer = nullptr;
    _cursor = nullptr;
    _leftButton = VxDestroyUtil::destroy(std::move(_leftButton));
    _middleButton = VxDestroyUtil::destroy(std::move(_middleButton));
    _rightButton = VxDestroyUtil::destroy(std::move(_rightButton));
    if (_cursorBitmapData) _cursorBitmapData->dispose();
    _cursorBitmapData = nullptr;
    if (VxG::signals) VxG::signals->postGameStart.remove(VxListener<void()>(this, &VxMouse::onGameStart));
}

// [SECTION] Cursor

void VxMouse::setContainerVisible(Bool value) {
    if (cursorContainer) cursorContainer->visible = value;
}

// Whichever form the graphic has, _cursor is non-null after the branches, so the placing below
// needs no test. An empty factory, a factory returning null and a null bitmap all fall back to the
// default image.
void VxMouse::load(const Graphic& graphic, Float scale, Int xOffset, Int yOffset) {
    if (_cursor) VxDestroyUtil::removeChild(cursorContainer, _cursor);
    if (const auto* factory = std::get_if<std::function<Ref<platform::Bitmap>()>>(&graphic)) {
        _cursor = *factory ? (*factory)() : nullptr;
        if (!_cursor) _cursor = makeRef<platform::Bitmap>(makeRef<GraphicCursor>(0, 0));
    } else if (const auto* data = std::get_if<Ref<platform::BitmapData>>(&graphic)) {
        _cursor = makeRef<platform::Bitmap>(*data ? *data
                                                  : Ref<platform::BitmapData>(makeRef<GraphicCursor>(0, 0)));
    } else if (const auto* id = std::get_if<String>(&graphic)) {
        // Only ids of the asset libraries: never a file path.
        Ref<platform::BitmapData> data =
            platform::Assets::exists(*id) ? platform::Assets::getBitmapData(*id, false) : nullptr;
        // For an unknown id data is null, and unlike a null bitmap passed in it does not bring up
        // the default image.
        _cursor = makeRef<platform::Bitmap>(data);
    } else {
        _cursor = makeRef<platform::Bitmap>(makeRef<GraphicCursor>(0, 0));
    }
    // Offsets are relative to the container, which update keeps at the pointer: an xOffset of -8
    // puts the image 8 units further left.
    _cursor->set_x(xOffset);
    _cursor->set_y(yOffset);
    _cursor->set_scaleX(scale);
    _cursor->set_scaleY(scale);
    if (cursorContainer) cursorContainer->addChild(_cursor);
}

// Fields are copied directly and not through the setters, so nothing is shown or hidden before the
// last line. The buttons, the wheel and the state of the last record are not taken along.
void VxMouse::takeOver(VxMouse& old) {
    // Moving leaves null in the old mouse, so its destroy cannot dispose the bitmap that is now in
    // use here.
    _cursor = std::move(old._cursor);
    _cursorBitmapData = std::move(old._cursorBitmapData);
    enabled = old.enabled;
    x = old.x;
    y = old.y;
    screenX = old.screenX;
    screenY = old.screenY;
    _globalScreenX = old._globalScreenX;
    _globalScreenY = old._globalScreenY;
    _prevX = old._prevX;
    _prevY = old._prevY;
    _visibleWhenFocusLost = old._visibleWhenFocusLost;
    visible = old.visible;
    useSystemCursor = old.useSystemCursor;
    if (old.useSystemCursor) set_useSystemCursor(true);
}

void VxMouse::unload() {
    if (!_cursor) return;
    // While the container shows, load puts the default image in at once. Otherwise the cursor is
    // just dropped, and showCursor loads the default when it is next needed.
    if (cursorContainer && cursorContainer->visible) {
        load();
    } else {
        VxDestroyUtil::removeChild(cursorContainer, _cursor);
        _cursor = nullptr;
    }
}

void VxMouse::showCursor() {
    if (useSystemCursor) {
        platform::Mouse::show();
        return;
    }
    if (!_cursor) load();
    setContainerVisible(true);
    platform::Mouse::hide();
}

void VxMouse::hideCursor() {
    setContainerVisible(false);
    platform::Mouse::hide();
}

void VxMouse::showSystemCursor() {
    setContainerVisible(false);
    platform::Mouse::show();
}

void VxMouse::hideSystemCursor() {
    platform::Mouse::hide();
    if (visible) setContainerVisible(true);
}

// The flag is stored after the switch. That works because showCursor and hideCursor do not read
// visible, only useSystemCursor.
Bool VxMouse::set_visible(Bool value) {
    if (value)
        showCursor();
    else
        hideCursor();
    return visible = value;
}

Bool VxMouse::set_useSystemCursor(Bool value) {
    if (value)
        showSystemCursor();
    else
        hideSystemCursor();
    return useSystemCursor = value;
}

// [SECTION] Replay

std::optional<MouseRecord> VxMouse::record() {
    Int button = _leftButton ? _leftButton->current : VxInputState::RELEASED;
    // The raw state is compared, so going from JUST_PRESSED to PRESSED makes an entry although the
    // button stays down. A wheel delta of 3 makes two entries: one with 3 and, once update has
    // cleared it, one with 0.
    if (_lastX == _globalScreenX && _lastY == _globalScreenY && _lastLeftButtonState == button &&
        _lastWheel == wheel)
        return std::nullopt;
    _lastX = _globalScreenX;
    _lastY = _globalScreenY;
    _lastLeftButtonState = button;
    _lastWheel = wheel;
    return MouseRecord{_globalScreenX, _globalScreenY, button, wheel};
}

void VxMouse::playback(const MouseRecord& record) {
    // Judged by the last entry, not by the button itself, so a replayed press gives one release
    // event: for PRESSED, JUST_RELEASED, RELEASED it goes out at the second entry only.
    Bool wasDown =
        _lastLeftButtonState == VxInputState::PRESSED || _lastLeftButtonState == VxInputState::JUST_PRESSED;
    Bool isUp = record.button == VxInputState::RELEASED || record.button == VxInputState::JUST_RELEASED;
    if (wasDown && isUp && _stage) {
        // Every stage "mouseUp" listener sees the replayed release.
        platform::MouseEvent up(platform::MouseEvent::MOUSE_UP);
        up.localX = record.x;
        up.localY = record.y;
        // Held locally because a listener may destroy this mouse, which clears _stage during the
        // dispatch.
        Ref<platform::Stage> stage = _stage;
        stage->dispatchEvent(up);
    }
    // Set after the dispatch, since this mouse's own mouse-up listener may have changed the
    // button; the recorded state has the last word.
    if (_leftButton) _leftButton->current = record.button;
    _lastLeftButtonState = record.button;
    wheel = record.wheel;
    _globalScreenX = record.x;
    _globalScreenY = record.y;
    updatePositions();
}

// [SECTION] Event handlers

void VxMouse::onMouseWheel(platform::Event& event) {
    if (!enabled) return;
    auto* m = dynamic_cast<platform::MouseEvent*>(&event);
    if (!m) return;
    _wheelUsed = true;
    // Several wheel events before one update are not added up: deltas 1 and then 2 leave wheel at
    // 2.
    wheel = m->delta;
}

// Goes through VxMouseButton::onUp, so a press that no update has seen yet still gets its step
// before the release.
void VxMouse::onMouseLeave(platform::Event& event) {
    if (_rightButton) _rightButton->onUp(event);
    if (_middleButton) _middleButton->onUp(event);
}

// Passing visible its own value is not idle: set_visible loads the image if needed and shows or
// hides the cursors.
void VxMouse::onGameStart() { set_visible(visible); }

const VxPropertyRegistry& VxMouse::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName);
        VxPropertyRegistry::Builder<VxMouse> b(reg);
        VxPointer::addProperties(b);
        // Flags with a setter are registered as prop, so a write by name also switches the cursor,
        // where a plain field would change only the value.
        b.field("enabled", &VxMouse::enabled)
            .field("wheel", &VxMouse::wheel)
            .prop("visible", &VxMouse::visible, &VxMouse::set_visible)
            .prop("useSystemCursor", &VxMouse::useSystemCursor, &VxMouse::set_useSystemCursor)
            .object<VxMouseButton>("_leftButton", [](VxMouse& m) { return m._leftButton.get(); })
            .object<VxMouseButton>("_middleButton", [](VxMouse& m) { return m._middleButton.get(); })
            .object<VxMouseButton>("_rightButton", [](VxMouse& m) { return m._rightButton.get(); })
            .field("_wheelUsed", &VxMouse::_wheelUsed)
            .field("_visibleWhenFocusLost", &VxMouse::_visibleWhenFocusLost)
            .field("_lastX", &VxMouse::_lastX)
            .field("_lastY", &VxMouse::_lastY)
            .field("_lastWheel", &VxMouse::_lastWheel)
            .field("_lastLeftButtonState", &VxMouse::_lastLeftButtonState)
            .field("_prevX", &VxMouse::_prevX)
            .field("_prevY", &VxMouse::_prevY)
            .readOnly("justMoved", &VxMouse::get_justMoved)
            .readOnly("pressed", &VxMouse::get_pressed)
            .readOnly("justPressed", &VxMouse::get_justPressed)
            .readOnly("justReleased", &VxMouse::get_justReleased)
            .readOnly("justPressedTimeInTicks", &VxMouse::get_justPressedTimeInTicks)
            .readOnly("pressedRight", &VxMouse::get_pressedRight)
            .readOnly("justPressedRight", &VxMouse::get_justPressedRight)
            .readOnly("justReleasedRight", &VxMouse::get_justReleasedRight)
            .readOnly("justPressedTimeInTicksRight", &VxMouse::get_justPressedTimeInTicksRight)
            .readOnly("pressedMiddle", &VxMouse::get_pressedMiddle)
            .readOnly("justPressedMiddle", &VxMouse::get_justPressedMiddle)
            .readOnly("justReleasedMiddle", &VxMouse::get_justReleasedMiddle)
            .readOnly("justPressedTimeInTicksMiddle", &VxMouse::get_justPressedTimeInTicksMiddle)
            // By name a cursor image is an asset id (null for the default image).
            .method("load",
                    [](VxMouse& m, std::optional<String> assetId, std::optional<Float> scale,
                       std::optional<Int> xOffset, std::optional<Int> yOffset) {
                        m.load(assetId ? Graphic(*assetId) : Graphic(), scale.value_or(1),
                               xOffset.value_or(0), yOffset.value_or(0));
                    })
            .method("unload", &VxMouse::unload)
            .method("reset", &VxMouse::reset)
            .method("update", &VxMouse::update)
            .method("destroy", &VxMouse::destroy)
            .method("onFocus", &VxMouse::onFocus)
            .method("onFocusLost", &VxMouse::onFocusLost)
            .method("onGameStart", &VxMouse::onGameStart)
            .method("showCursor", &VxMouse::showCursor)
            .method("hideCursor", &VxMouse::hideCursor)
            .method("showSystemCursor", &VxMouse::showSystemCursor)
            .method("hideSystemCursor", &VxMouse::hideSystemCursor)
            .method("set_visible", &VxMouse::set_visible)
            .method("set_useSystemCursor", &VxMouse::set_useSystemCursor)
            // A mouse record by name is {"x", "y", "button", "wheel"}, or null.
            .method("record",
                    [](VxMouse& m) -> Dynamic {
                        std::optional<MouseRecord> r = m.record();
                        if (!r) return nullptr;
                        return {{"x", r->x}, {"y", r->y}, {"button", r->button}, {"wheel", r->wheel}};
                    })
            .method("playback", [](VxMouse& m, const Dynamic& record) {
                auto field = [&record](const char* key) {
                    if (!record.is_object() || !record.contains(key) || !detail::dynamicFitsInt(record[key]))
                        throw Error("VxMouse.playback takes a record of the Ints x, y, button and wheel");
                    return record[key].get<Int>();
                };
                // All four fields are read before playback runs, so a bad record throws without
                // changing the mouse.
                m.playback(MouseRecord(field("x"), field("y"), field("button"), field("wheel")));
            });
        VxPropertyRegistry::Builder<VxMouse> getters(reg);
        getters.method("get_justMoved", &VxMouse::get_justMoved)
            .method("get_pressed", &VxMouse::get_pressed)
            .method("get_justPressed", &VxMouse::get_justPressed)
            .method("get_justReleased", &VxMouse::get_justReleased)
            .method("get_justPressedTimeInTicks", &VxMouse::get_justPressedTimeInTicks)
            .method("get_pressedRight", &VxMouse::get_pressedRight)
            .method("get_justPressedRight", &VxMouse::get_justPressedRight)
            .method("get_justReleasedRight", &VxMouse::get_justReleasedRight)
            .method("get_justPressedTimeInTicksRight", &VxMouse::get_justPressedTimeInTicksRight)
            .method("get_pressedMiddle", &VxMouse::get_pressedMiddle)
            .method("get_justPressedMiddle", &VxMouse::get_justPressedMiddle)
            .method("get_justReleasedMiddle", &VxMouse::get_justReleasedMiddle)
            .method("get_justPressedTimeInTicksMiddle", &VxMouse::get_justPressedTimeInTicksMiddle);
        return reg;
    }();
    return r;
}

}  // namespace vexel
