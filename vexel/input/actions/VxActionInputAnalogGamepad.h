#pragma once

#include "vexel/input/actions/VxActionInputAnalog.h"

namespace vexel {

// A stick (x, y), a trigger or pointer axis (its value as x, y 0) or the directional pad
// (-1, 0 or +1 on each axis) of one pad: a pad id (a slot) or FIRST_ACTIVE. With ALL it
// reads nothing and keeps its values.
class VxActionInputAnalogGamepad : public VxActionInputAnalog {
public:
    VxActionInputAnalogGamepad(Int inputID, Int trigger, Int axis = AnalogAxisMode::ANY_AXIS,
                               Int gamepadID = VxInputDeviceID::FIRST_ACTIVE)
        : VxActionInputAnalog(VxInputDevice::GAMEPAD, inputID, trigger, axis, gamepadID) {}

    void update() override;
};

}  // namespace vexel
