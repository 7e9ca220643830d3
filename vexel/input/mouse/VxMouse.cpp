#include "vexel/input/mouse/VxMouse.h"

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"

namespace vexel {

VxMouse::VxMouse(Ref<platform::Sprite> container) : cursorContainer(std::move(container)) {
    _leftButton = makeRef<VxMouseButton>(VxMouseButtonID::LEFT);
    _stage = VxG::get_stage();
    listen(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event& e) { _leftButton->onDown(e); });
    listen(platform::MouseEvent::MOUSE_UP, [this](platform::Event& e) { _leftButton->onUp(e); });
    _middleButton = makeRef<VxMouseButton>(VxMouseButtonID::MIDDLE);
    _rightButton = makeRef<VxMouseButton>(VxMouseButtonID::RIGHT);
    listen(platform::MouseEvent::MIDDLE_MOUSE_DOWN, [this](platform::Event& e) { _middleButton->onDown(e); });
    listen(platform::MouseEvent::MIDDLE_MOUSE_UP, [this](platform::Event& e) { _middleButton->onUp(e); });
    listen(platform::MouseEvent::RIGHT_MOUSE_DOWN, [this](platform::Event& e) { _rightButton->onDown(e); });
    listen(platform::MouseEvent::RIGHT_MOUSE_UP, [this](platform::Event& e) { _rightButton->onUp(e); });
    listen(platform::Event::MOUSE_LEAVE, [this](platform::Event& e) { onMouseLeave(e); });
    listen(platform::MouseEvent::MOUSE_WHEEL, [this](platform::Event& e) { onMouseWheel(e); });
}

VxMouse::~VxMouse() { destroy(); }

void VxMouse::listen(const char* type, platform::EventDispatcher::Listener listener) {
    if (_stage) _stage->addEventListener(type, std::move(listener), 0, this);
}

void VxMouse::update() {
    _prevX = x;
    _prevY = y;
    if (VxGame* game = VxG::game.get()) setGlobalScreenPositionUnsafe(game->get_mouseX(), game->get_mouseY());
    for (VxMouseButton* b : {_leftButton.get(), _middleButton.get(), _rightButton.get()})
        if (b) b->update();
    if (!_wheelUsed) wheel = 0;
    _wheelUsed = false;
}

void VxMouse::reset() {
    for (VxMouseButton* b : {_leftButton.get(), _middleButton.get(), _rightButton.get()})
        if (b) b->reset();
}

void VxMouse::onFocus() {
    reset();
    set_useSystemCursor(useSystemCursor);
    set_visible(_visibleWhenFocusLost);
}

void VxMouse::onFocusLost() {
    _visibleWhenFocusLost = visible;
    if (visible) set_visible(false);
}

std::optional<MouseRecord> VxMouse::record() {
    Int button = _leftButton ? _leftButton->current : VxInputState::RELEASED;
    if (_lastX == _globalScreenX && _lastY == _globalScreenY && _lastLeftButtonState == button &&
        _lastWheel == wheel)
        return std::nullopt;
    _lastX = _globalScreenX;
    _lastY = _globalScreenY;
    _lastLeftButtonState = button;
    _lastWheel = wheel;
    return MouseRecord(_globalScreenX, _globalScreenY, button, wheel);
}

void VxMouse::playback(const MouseRecord& record) {
    const Bool wasDown =
        _lastLeftButtonState == VxInputState::PRESSED || _lastLeftButtonState == VxInputState::JUST_PRESSED;
    const Bool isUp = record.button == VxInputState::RELEASED || record.button == VxInputState::JUST_RELEASED;
    if (wasDown && isUp && _stage) {
        platform::MouseEvent e(platform::MouseEvent::MOUSE_UP);
        e.localX = record.x;
        e.localY = record.y;
        _stage->dispatchEvent(e);
    }
    if (_leftButton) _leftButton->current = record.button;
    _lastLeftButtonState = record.button;
    wheel = record.wheel;
    _globalScreenX = record.x;
    _globalScreenY = record.y;
    updatePositions();
}

void VxMouse::onMouseWheel(platform::Event& event) {
    if (!enabled) return;
    _wheelUsed = true;
    if (auto* m = dynamic_cast<platform::MouseEvent*>(&event)) wheel = m->delta;
}

void VxMouse::onMouseLeave(platform::Event& event) {
    if (_rightButton) _rightButton->onUp(event);
    if (_middleButton) _middleButton->onUp(event);
}

void VxMouse::destroy() {
    if (_stage) {
        for (const char* type :
             {platform::MouseEvent::MOUSE_DOWN, platform::MouseEvent::MOUSE_UP,
              platform::MouseEvent::MIDDLE_MOUSE_DOWN, platform::MouseEvent::MIDDLE_MOUSE_UP,
              platform::MouseEvent::RIGHT_MOUSE_DOWN, platform::MouseEvent::RIGHT_MOUSE_UP,
              platform::Event::MOUSE_LEAVE, platform::MouseEvent::MOUSE_WHEEL})
            _stage->removeEventListener(type, this);
        _stage = nullptr;
    }
    cursorContainer = nullptr;
    for (Ref<VxMouseButton>* b : {&_leftButton, &_middleButton, &_rightButton})
        *b = VxDestroyUtil::destroy(std::move(*b));
}

}  // namespace vexel
