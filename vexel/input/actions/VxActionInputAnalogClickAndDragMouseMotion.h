#pragma once

#include "vexel/input/actions/VxActionInputAnalogMouseMotion.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// The mouse's movement while a button is held (-1 left, -2 middle, -3 right); (0, 0) while it
// is up. The position is followed at every update, held or not.
class VxActionInputAnalogClickAndDragMouseMotion : public VxActionInputAnalogMouseMotion {
public:
    VX_PROPERTIES(VxActionInputAnalogClickAndDragMouseMotion)

    VxActionInputAnalogClickAndDragMouseMotion(Int button, Int trigger, Int axis = AnalogAxisMode::ANY_AXIS,
                                               Int pixelsPerUnit = 10, Float deadZone = 0.1,
                                               Bool invertY = false, Bool invertX = false)
        : VxActionInputAnalogMouseMotion(trigger, axis, pixelsPerUnit, deadZone, invertY, invertX),
          button(button) {}

    Int button;

    void updateValues(Float x, Float y) override;
};

}  // namespace vexel
