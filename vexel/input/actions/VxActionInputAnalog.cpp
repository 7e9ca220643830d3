/*
 * Keeps a two-axis binding's latest values and decides whether its trigger holds. Each
 * updateValues call presses or releases one movement state per axis, so repeated calls carry an
 * axis from just moved to moving. check combines those states by axis mode and reports x and y to
 * the action only when the trigger holds. updateValues has to run before check for the result to
 * be current.
 */
#include "vexel/input/actions/VxActionInputAnalog.h"

#include "vexel/input/actions/VxAction.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

// NaN counts as moved.
void follow(VxInput& moved, Float value) {
    if (value != 0)
        moved.press();
    else
        moved.release();
}

Bool isDown(Int state) { return state == VxInputState::PRESSED || state == VxInputState::JUST_PRESSED; }
Bool isUp(Int state) { return state == VxInputState::RELEASED || state == VxInputState::JUST_RELEASED; }

}  // namespace

void VxActionInputAnalog::updateValues(Float x_, Float y_) {
    follow(xMoved, x_);
    follow(yMoved, y_);
    y = y_;
    x = x_;
}

Bool VxActionInputAnalog::check(VxAction& action) {
    const Int X = xMoved.current;
    const Int Y = yMoved.current;
    const Int T = trigger;
    Bool holds = false;
    switch (axis) {
        case AnalogAxisMode::X_ONLY: holds = compareState(T, X); break;
        case AnalogAxisMode::Y_ONLY: holds = compareState(T, Y); break;
        case AnalogAxisMode::BOTH_AXES: holds = compareState(T, X) && compareState(T, Y); break;
        case AnalogAxisMode::ANY_AXIS:
            // The two axes act as one stick.
            switch (T) {
                case VxInputState::PRESSED: holds = isDown(X) || isDown(Y); break;
                case VxInputState::JUST_PRESSED:
                    // A stick already in motion does not start again: with X PRESSED and Y
                    // JUST_PRESSED this is false, while X JUST_PRESSED and Y RELEASED gives true.
                    holds = (X == VxInputState::JUST_PRESSED || Y == VxInputState::JUST_PRESSED) &&
                            X != VxInputState::PRESSED && Y != VxInputState::PRESSED;
                    break;
                case VxInputState::RELEASED: holds = isUp(X) || isUp(Y); break;
                case VxInputState::JUST_RELEASED:
                    // Both axes must be back, at least one of them only now: X JUST_RELEASED with
                    // Y still PRESSED does not count.
                    holds = isUp(X) && isUp(Y) &&
                            (X == VxInputState::JUST_RELEASED || Y == VxInputState::JUST_RELEASED);
                    break;
                default: break;
            }
            break;
        default: break;
    }
    if (!holds) return false;
    action.reportAnalog(x, y);
    return true;
}

const VxPropertyRegistry& VxActionInputAnalog::staticProperties() {
    // Built once, on the first call, and linked to the parent's registry, with vxToParent to turn
    // the object into its parent type.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.actions.VxActionInputAnalog", &VxActionInput::staticProperties(),
                               &vxToParent<VxActionInputAnalog, VxActionInput>);
        VxPropertyRegistry::Builder<VxActionInputAnalog>(reg)
            .field("axis", &VxActionInputAnalog::axis)
            .field("x", &VxActionInputAnalog::x)
            .field("y", &VxActionInputAnalog::y);
        return reg;
    }();
    return r;
}

}  // namespace vexel
