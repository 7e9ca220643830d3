/*
 * Pairs the polling of the base action with axis values and an optional callback. A check first
 * settles whether an input fired, and by then the values are in place for the callback to read.
 * The add methods return the action itself, so bindings can be chained in one expression.
 */
#pragma once

#include <functional>

#include "vexel/input/actions/VxAction.h"
#include "vexel/input/actions/VxActionInputAnalog.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// An action that also reports two axis values, taken from the input that fired (the most
// recently added one when several do).
class VxActionAnalog : public VxAction {
public:
    VX_PROPERTIES(VxActionAnalog)

    using Callback = std::function<void(VxActionAnalog&)>;

    // The callback is taken by value and moved in, so a temporary lambda is not copied again.
    explicit VxActionAnalog(const String& name = "", Callback callback = nullptr)
        : VxAction(VxInputType::ANALOG, name), callback(std::move(callback)) {}

    // May be empty, in which case a firing check just returns true. destroy clears it.
    Callback callback;

    // Answers 0 when no input has reported a value.
    Float get_x() const { return _x.value_or(0); }
    Float get_y() const { return _y.value_or(0); }

    // The callback runs for each call that answers true, including answers from the frame's cache,
    // so two checks in one frame can run it twice.
    Bool check() final { return checkAndCall(*this, callback); }
    // Clears the values, then checks.
    void update() override;
    void destroy() override;
    String toString() const override;

    VxActionAnalog& add(const Ref<VxActionInputAnalog>& input);
    VxActionAnalog& addGamepad(Int inputID, Int trigger, Int axis = AnalogAxisMode::ANY_AXIS,
                               Int gamepadID = VxInputDeviceID::FIRST_ACTIVE);
    VxActionAnalog& addMouseMotion(Int trigger, Int axis = AnalogAxisMode::ANY_AXIS, Int pixelsPerUnit = 10,
                                   Float deadZone = 0.1, Bool invertY = false, Bool invertX = false);
    VxActionAnalog& addMouseClickAndDragMotion(Int buttonID, Int trigger, Int axis = AnalogAxisMode::ANY_AXIS,
                                               Int pixelsPerUnit = 10, Float deadZone = 0.1,
                                               Bool invertY = false, Bool invertX = false);
    VxActionAnalog& addMousePosition(Int trigger, Int axis = AnalogAxisMode::ANY_AXIS);
};

}  // namespace vexel
