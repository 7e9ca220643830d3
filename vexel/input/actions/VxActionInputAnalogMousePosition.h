#pragma once

#include "vexel/input/actions/VxActionInputAnalog.h"

namespace vexel {

// The mouse's world position as x and y; the movement states say whether it changed since the
// last update.
class VxActionInputAnalogMousePosition : public VxActionInputAnalog {
public:
    explicit VxActionInputAnalogMousePosition(Int trigger, Int axis = AnalogAxisMode::ANY_AXIS)
        : VxActionInputAnalog(VxInputDevice::MOUSE, -1, trigger, axis) {}

    void update() override;
    void updateValues(Float x, Float y) override;
};

}  // namespace vexel
