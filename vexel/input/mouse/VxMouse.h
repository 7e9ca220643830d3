#pragma once

#include <optional>

#include "platform/core/EventDispatcher.h"
#include "vexel/input/IVxInputManager.h"
#include "vexel/input/VxPointer.h"
#include "vexel/input/mouse/VxMouseButton.h"
#include "vexel/system/replay/MouseRecord.h"

namespace platform {
class Sprite;
class Stage;
}  // namespace platform

namespace vexel {

// The global mouse (VxG.mouse): a pointer with three buttons and a wheel value, fed by the
// stage's mouse events and polled by game code once per step. The drawn cursor comes with
// the renderer; until then the system's cursor is the one shown.
class VxMouse : public VxPointer, public IVxInputManager {
public:
    // The cursor lives in the container (the game's input container).
    explicit VxMouse(Ref<platform::Sprite> cursorContainer);
    ~VxMouse() override;

    // While false, button and wheel events are ignored; the position still follows.
    Bool enabled = true;
    // The delta of the last wheel event, kept through one update.
    Int wheel = 0;
    Ref<platform::Sprite> cursorContainer;
    Bool visible = true;
    Bool useSystemCursor = false;
    Ref<VxMouseButton> _leftButton;
    Ref<VxMouseButton> _middleButton;
    Ref<VxMouseButton> _rightButton;
    Bool _wheelUsed = false;
    Bool _visibleWhenFocusLost = true;
    Int _prevX = 0;
    Int _prevY = 0;
    Int _lastX = 0;
    Int _lastY = 0;
    Int _lastWheel = 0;
    Int _lastLeftButtonState = VxInputState::RELEASED;

    Bool get_justMoved() const { return x != _prevX || y != _prevY; }
    Bool get_pressed() const { return _leftButton && _leftButton->get_pressed(); }
    Bool get_justPressed() const { return _leftButton && _leftButton->get_justPressed(); }
    Bool get_justReleased() const { return _leftButton && _leftButton->get_justReleased(); }
    Bool get_pressedRight() const { return _rightButton && _rightButton->get_pressed(); }
    Bool get_justPressedRight() const { return _rightButton && _rightButton->get_justPressed(); }
    Bool get_justReleasedRight() const { return _rightButton && _rightButton->get_justReleased(); }
    Bool get_pressedMiddle() const { return _middleButton && _middleButton->get_pressed(); }
    Bool get_justPressedMiddle() const { return _middleButton && _middleButton->get_justPressed(); }
    Bool get_justReleasedMiddle() const { return _middleButton && _middleButton->get_justReleased(); }

    void update() override;
    void reset() override;
    void onFocus() override;
    void onFocusLost() override;
    void destroy() override;

    // Empty when position, left button and wheel are as at the previous record.
    std::optional<MouseRecord> record();
    // Applies a record: a release is dispatched on the stage when the button goes up.
    void playback(const MouseRecord& record);

    void onMouseWheel(platform::Event& event);
    void onMouseLeave(platform::Event& event);
    void showCursor() {}
    void hideCursor() {}
    void showSystemCursor() {}
    void hideSystemCursor() {}
    Bool set_visible(Bool value) { return visible = value; }
    Bool set_useSystemCursor(Bool value) { return useSystemCursor = value; }

private:
    Ref<platform::Stage> _stage;
    void listen(const char* type, platform::EventDispatcher::Listener listener);
};

}  // namespace vexel
