#include "vexel/input/actions/VxActionInputAnalogClickAndDragMouseMotion.h"

#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

void VxActionInputAnalogClickAndDragMouseMotion::updateValues(Float dx, Float dy) {
    const VxMouse* mouse = VxG::mouse.get();
    const VxMouseButton* b = nullptr;
    if (mouse) {
        switch (button) {
            case VxMouseButtonID::LEFT: b = mouse->_leftButton.get(); break;
            case VxMouseButtonID::MIDDLE: b = mouse->_middleButton.get(); break;
            case VxMouseButtonID::RIGHT: b = mouse->_rightButton.get(); break;
            default: break;
        }
    }
    if (b && b->hasState(VxInputState::PRESSED))
        VxActionInputAnalog::updateValues(dx, dy);
    else
        VxActionInputAnalog::updateValues(0, 0);
}

const VxPropertyRegistry& VxActionInputAnalogClickAndDragMouseMotion::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(
            "vexel.input.actions.VxActionInputAnalogClickAndDragMouseMotion",
            &VxActionInputAnalogMouseMotion::staticProperties(),
            &vxToParent<VxActionInputAnalogClickAndDragMouseMotion, VxActionInputAnalogMouseMotion>);
        VxPropertyRegistry::Builder<VxActionInputAnalogClickAndDragMouseMotion>(reg).field(
            "button", &VxActionInputAnalogClickAndDragMouseMotion::button);
        return reg;
    }();
    return r;
}

}  // namespace vexel
