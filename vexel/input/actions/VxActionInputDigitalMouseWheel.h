#pragma once

#include "vexel/input/VxInput.h"
#include "vexel/input/actions/VxActionInputDigital.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// The mouse wheel turned one way: a positive binding is down in a step whose wheel delta is
// positive, a negative one when it is negative.
class VxActionInputDigitalMouseWheel : public VxActionInputDigital {
public:
    VX_PROPERTIES(VxActionInputDigitalMouseWheel)

    VxActionInputDigitalMouseWheel(Bool positive, Int trigger)
        : VxActionInputDigital(VxInputDevice::MOUSE_WHEEL, 0, trigger), sign(positive ? 1 : -1) {}

    // The mirror of the wheel, pressed or released once per update.
    VxInput input{0};
    Int sign;

    void update() override;
    Bool check(VxAction&) override { return compareState(trigger, input.current); }
};

}  // namespace vexel
