/*
 * Turns mouse events into a click callback and a change of alpha. A press sets a flag which the
 * release uses up, so a release whose press began elsewhere does nothing. The listeners are
 * registered with the button as owner, and destroy removes them by that owner.
 */
#include "vexel/system/ui/VxSystemButton.h"

namespace vexel {

VxSystemButton::VxSystemButton(const Ref<platform::BitmapData>& icon, std::function<void()> upHandler_,
                               Bool toggleMode_) {
    if (icon) changeIcon(icon);
    upHandler = std::move(upHandler_);
    toggleMode = toggleMode_;
    addEventListener(
        platform::MouseEvent::MOUSE_UP, [this](platform::Event& e) { onMouseUp(e); }, 0, this);
    addEventListener(
        platform::MouseEvent::MOUSE_DOWN, [this](platform::Event& e) { onMouseDown(e); }, 0, this);
    addEventListener(
        MOUSE_OUT, [this](platform::Event& e) { onMouseOut(e); }, 0, this);
    addEventListener(
        MOUSE_OVER, [this](platform::Event& e) { onMouseOver(e); }, 0, this);
}

void VxSystemButton::changeIcon(const Ref<platform::BitmapData>& icon) {
    if (_icon) removeChild(_icon.get());
    _icon = makeRef<platform::Bitmap>(icon);
    addChild(_icon);
}

Bool VxSystemButton::set_toggled(Bool value) {
    // Outside toggle mode the flag still changes, but the alpha stays as it is.
    if (toggleMode) set_alpha(value ? 0.3 : 1);
    return toggled = value;
}

void VxSystemButton::destroy() {
    removeEventListener(platform::MouseEvent::MOUSE_UP, this);
    removeEventListener(platform::MouseEvent::MOUSE_DOWN, this);
    removeEventListener(MOUSE_OUT, this);
    removeEventListener(MOUSE_OVER, this);
    _icon = nullptr;
    upHandler = nullptr;
}

void VxSystemButton::onMouseUp(platform::Event&) {
    if (!enabled || !_mouseDown) return;
    set_toggled(!toggled);
    _mouseDown = false;
    if (upHandler) {
        // Runs a copy, because the handler may destroy the button, which clears upHandler during
        // the call.
        auto handler = upHandler;
        handler();
    }
}

void VxSystemButton::onMouseDown(platform::Event&) { _mouseDown = true; }

void VxSystemButton::onMouseOut(platform::Event&) {
    if (enabled) set_alpha(get_alpha() + 0.2);
}

void VxSystemButton::onMouseOver(platform::Event&) {
    // A relative step, so it works from either toggle state: 1 dims to 0.8, 0.3 to 0.1.
    if (enabled) set_alpha(get_alpha() - 0.2);
}

}  // namespace vexel
