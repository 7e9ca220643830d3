#include "vexel/input/mouse/VxMouseButton.h"

#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

VxMouseButton::VxMouseButton(Int id) : VxInput(id), justPressedPosition(VxPoint::get()) {}

void VxMouseButton::update() {
    VxInput::update();
    VxMouse* mouse = VxG::mouse.get();
    if (current == VxInputState::JUST_PRESSED) {
        if (mouse && justPressedPosition) justPressedPosition->set(mouse->screenX, mouse->screenY);
        justPressedTimeInTicks = VxG::game ? VxG::game->ticks : 0;
    } else if (current == VxInputState::JUST_RELEASED && mouse) {
        VxG::swipes.push_back(
            makeRef<VxSwipe>(ID, justPressedPosition, mouse->getScreenPosition(), justPressedTimeInTicks));
    }
}

void VxMouseButton::onDown(platform::Event&) {
    if (VxG::mouse && VxG::mouse->enabled) press();
}

void VxMouseButton::onUp(platform::Event&) {
    if (VxG::mouse && VxG::mouse->enabled) release();
}

void VxMouseButton::destroy() { justPressedPosition = VxDestroyUtil::put(std::move(justPressedPosition)); }

VxMouseButton* VxMouseButton::getByID(Int id) {
    VxMouse* mouse = VxG::mouse.get();
    if (!mouse) return nullptr;
    switch (id) {
        case VxMouseButtonID::LEFT: return mouse->_leftButton.get();
        case VxMouseButtonID::MIDDLE: return mouse->_middleButton.get();
        case VxMouseButtonID::RIGHT: return mouse->_rightButton.get();
        default: return nullptr;
    }
}

const VxPropertyRegistry& VxMouseButton::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxInput::staticProperties(),
                               &vxToParent<VxMouseButton, VxInput>);
        VxPropertyRegistry::Builder<VxMouseButton>(reg)
            .object<VxPoint>("justPressedPosition",
                             [](VxMouseButton& b) { return b.justPressedPosition.get(); })
            .field("justPressedTimeInTicks", &VxMouseButton::justPressedTimeInTicks)
            .method("update", &VxMouseButton::update)
            .method("destroy", &VxMouseButton::destroy)
            .staticMethod("getByID", &VxMouseButton::getByID);
        return reg;
    }();
    return r;
}

}  // namespace vexel
