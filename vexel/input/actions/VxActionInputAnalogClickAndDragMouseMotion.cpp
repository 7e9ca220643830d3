/*
 * Lets mouse movement through only while the chosen button is held. The inherited update measures
 * the movement and reaches this override through the virtual updateValues, which hands either the
 * movement or zeros to the analog base.
 */
#include "vexel/input/actions/VxActionInputAnalogClickAndDragMouseMotion.h"

#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

void VxActionInputAnalogClickAndDragMouseMotion::updateValues(Float dx, Float dy) {
    const VxMouse* mouse = VxG::mouse.get();
    const VxMouseButton* b = mouse ? mouse->getButton(button) : nullptr;
    // A missing mouse or button counts as up. Zeros are passed on rather than nothing, so the
    // movement states are released when the drag ends.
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
