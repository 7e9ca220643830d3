#pragma once

#include "vexel/input/actions/VxActionInputAnalog.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// The mouse's movement since the last update, in units of pixelsPerUnit, each axis cut to 0
// below deadZone.
class VxActionInputAnalogMouseMotion : public VxActionInputAnalog {
public:
    VX_PROPERTIES(VxActionInputAnalogMouseMotion)

    // pixelsPerUnit below 1 becomes 1.
    VxActionInputAnalogMouseMotion(Int trigger, Int axis = AnalogAxisMode::ANY_AXIS, Int pixelsPerUnit = 10,
                                   Float deadZone = 0.1, Bool invertY = false, Bool invertX = false)
        : VxActionInputAnalog(VxInputDevice::MOUSE, -1, trigger, axis),
          pixelsPerUnit(pixelsPerUnit < 1 ? 1 : pixelsPerUnit),
          deadZone(deadZone),
          invertX(invertX),
          invertY(invertY) {}

    Float lastX = 0;
    Float lastY = 0;
    Int pixelsPerUnit;
    Float deadZone;
    Bool invertX;
    Bool invertY;

    void update() override;
    void updateXYPosition(Float x, Float y);
};

}  // namespace vexel
