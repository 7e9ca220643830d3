/*
 * Treats a wheel turn in one direction as a button. Each update presses or releases the mirror by
 * the wheel delta, and check compares the mirror with the trigger.
 */
#include "vexel/input/actions/VxActionInputDigitalMouseWheel.h"

#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

void VxActionInputDigitalMouseWheel::update() {
    const Int wheel = VxG::mouse ? VxG::mouse->wheel : 0;
    // The product is positive only when delta and sign agree: -3 with sign -1 gives 3, a still
    // wheel gives 0. The wider type keeps the smallest Int times -1 from overflowing.
    if (static_cast<int64_t>(wheel) * sign > 0)
        input.press();
    else
        input.release();
}

const VxPropertyRegistry& VxActionInputDigitalMouseWheel::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.actions.VxActionInputDigitalMouseWheel",
                               &VxActionInput::staticProperties(),
                               &vxToParent<VxActionInputDigitalMouseWheel, VxActionInput>);
        VxPropertyRegistry::Builder<VxActionInputDigitalMouseWheel>(reg).field(
            "sign", &VxActionInputDigitalMouseWheel::sign);
        return reg;
    }();
    return r;
}

}  // namespace vexel
