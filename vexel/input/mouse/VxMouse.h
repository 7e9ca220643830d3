#pragma once

#include <functional>
#include <optional>
#include <variant>

#include "platform/core/EventDispatcher.h"
#include "vexel/input/IVxInputManager.h"
#include "vexel/input/VxPointer.h"
#include "vexel/input/mouse/VxMouseButton.h"
#include "vexel/system/replay/MouseRecord.h"

namespace platform {
class Bitmap;
class BitmapData;
class Sprite;
class Stage;
}  // namespace platform

namespace vexel {

// The global mouse (VxG.mouse): a pointer with three buttons, a wheel value and a
// cursor, fed by the stage's mouse events and polled by game code once per step. The
// drawn cursor is a bitmap in the cursor container (the game's input container, above
// everything else); the system cursor is shown instead while useSystemCursor is set.
class VxMouse : public VxPointer, public IVxInputManager {
    VX_CLASS_NAME(VxMouse, "vexel.input.mouse.VxMouse");
    VX_PROPERTIES_ROOT(VxMouse)
public:
    // What load accepts: nothing (the default image), a bitmap, an asset id, or a
    // factory making the cursor bitmap (a bitmap class).
    using Graphic = std::variant<std::monostate, Ref<platform::BitmapData>, String,
                                 std::function<Ref<platform::Bitmap>()>>;

    // The cursor lives in the container; it stops catching mouse events itself.
    explicit VxMouse(Ref<platform::Sprite> cursorContainer);
    ~VxMouse() override;
    VxMouse(const VxMouse&) = delete;
    VxMouse& operator=(const VxMouse&) = delete;

    // While false, button and wheel events are ignored; the position still follows.
    Bool enabled = true;
    // The delta of the last wheel event (positive away from the user), kept through one
    // update.
    Int wheel = 0;
    Ref<platform::Sprite> cursorContainer;
    // Written through set_visible and set_useSystemCursor.
    Bool visible = true;
    Bool useSystemCursor = false;

private:
    Ref<VxMouseButton> _leftButton;
    Ref<VxMouseButton> _middleButton;
    Ref<VxMouseButton> _rightButton;
    // The drawn cursor, a child of the container.
    Ref<platform::Bitmap> _cursor;
    // A bitmap owned by the mouse, disposed on destroy.
    Ref<platform::BitmapData> _cursorBitmapData;

    Bool _wheelUsed = false;

    Bool _visibleWhenFocusLost = true;

    Int _lastX = 0;
    Int _lastY = 0;
    Int _lastWheel = 0;
    Int _lastLeftButtonState = VxInputState::RELEASED;

    Int _prevX = 0;
    Int _prevY = 0;

    Ref<platform::Stage> _stage;

public:
    // The button with the id (VxMouseButtonID), or null.
    VxMouseButton* getButton(Int id) const {
        switch (id) {
            case VxMouseButtonID::LEFT: return _leftButton.get();
            case VxMouseButtonID::MIDDLE: return _middleButton.get();
            case VxMouseButtonID::RIGHT: return _rightButton.get();
            default: return nullptr;
        }
    }
    // The drawn cursor, or null.
    platform::Bitmap* get_cursor() const { return _cursor.get(); }
    // Whether the world position changed in the last update (also when only the default
    // camera moved).
    Bool get_justMoved() const { return x != _prevX || y != _prevY; }
    Bool get_pressed() const { return _leftButton && _leftButton->get_pressed(); }
    Bool get_justPressed() const { return _leftButton && _leftButton->get_justPressed(); }
    Bool get_justReleased() const { return _leftButton && _leftButton->get_justReleased(); }
    Int get_justPressedTimeInTicks() const { return _leftButton ? _leftButton->justPressedTimeInTicks : -1; }
    Bool get_pressedRight() const { return _rightButton && _rightButton->get_pressed(); }
    Bool get_justPressedRight() const { return _rightButton && _rightButton->get_justPressed(); }
    Bool get_justReleasedRight() const { return _rightButton && _rightButton->get_justReleased(); }
    Int get_justPressedTimeInTicksRight() const {
        return _rightButton ? _rightButton->justPressedTimeInTicks : -1;
    }
    Bool get_pressedMiddle() const { return _middleButton && _middleButton->get_pressed(); }
    Bool get_justPressedMiddle() const { return _middleButton && _middleButton->get_justPressed(); }
    Bool get_justReleasedMiddle() const { return _middleButton && _middleButton->get_justReleased(); }
    Int get_justPressedTimeInTicksMiddle() const {
        return _middleButton ? _middleButton->justPressedTimeInTicks : -1;
    }

    // [SECTION] Input manager
    // Follows the game sprite's mouse position, moves the cursor, advances the buttons
    // (left, middle, right) and keeps a wheel delta for one update.
    void update() override;
    // The buttons go back to RELEASED.
    void reset() override;
    void onFocus() override;
    void onFocusLost() override;
    void destroy() override;

    // [SECTION] Cursor
    // Replaces the drawn cursor image (visibility unchanged). An asset id the asset
    // library does not have gives an empty cursor.
    void load(const Graphic& graphic = {}, Float scale = 1, Int xOffset = 0, Int yOffset = 0);
    // Drops a custom image: the default one replaces it while the cursor shows.
    void unload();
    // Takes the drawn cursor and the settings of the mouse this one replaces, so that it looks
    // and behaves like the old one; the old one keeps nothing to dispose.
    void takeOver(VxMouse& old);
    void showCursor();
    void hideCursor();
    void showSystemCursor();
    void hideSystemCursor();
    Bool set_visible(Bool value);
    Bool set_useSystemCursor(Bool value);

    // [SECTION] Replay
    // The position, left button and wheel when they changed since the last record.
    std::optional<MouseRecord> record();
    void playback(const MouseRecord& record);

    // [SECTION] Event handlers
    void onMouseWheel(platform::Event& event);
    // Releases the right and middle buttons; a left release outside the window still
    // arrives (the window keeps the mouse while the button is held).
    void onMouseLeave(platform::Event& event);
    // Applies visible once the game has started.
    void onGameStart();

private:
    void listen(const char* type, platform::EventDispatcher::Listener listener);
    void setContainerVisible(Bool value);
};

}  // namespace vexel
