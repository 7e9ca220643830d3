#pragma once

#include "vexel/input/VxInput.h"
#include "vexel/input/actions/AnalogAxisMode.h"
#include "vexel/input/actions/VxActionInput.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// The base of the two-axis bindings. A concrete binding passes what it read to updateValues,
// which moves the axes' movement states (JUST_PRESSED: just left zero, PRESSED: off zero,
// JUST_RELEASED: just came back, RELEASED: at rest); check tests the trigger on them and hands
// the values to the action.
class VxActionInputAnalog : public VxActionInput {
public:
    VX_PROPERTIES(VxActionInputAnalog)

    static constexpr Bool A_X = true;
    static constexpr Bool A_Y = false;

    VxActionInputAnalog(VxInputDevice device, Int inputID, Int trigger, Int axis = AnalogAxisMode::ANY_AXIS,
                        Int deviceID = VxInputDeviceID::FIRST_ACTIVE)
        : VxActionInput(VxInputType::ANALOG, device, inputID, trigger, deviceID), axis(axis) {}

    Int axis;
    Float x = 0;
    Float y = 0;
    // Moved only by press and release, never by their own update.
    VxInput xMoved{0};
    VxInput yMoved{1};

    virtual void updateValues(Float x, Float y);
    Bool check(VxAction& action) override;
    // The trigger rule on the x (A_X) or y (A_Y) movement state.
    Bool checkAxis(Bool axisFlag, Int state) const {
        return compareState(state, axisFlag == A_X ? xMoved.current : yMoved.current);
    }
};

}  // namespace vexel
