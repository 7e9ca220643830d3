#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/IVxInput.h"
#include "vexel/input/VxInputState.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// One digital input (a key, a mouse or gamepad button, a touch): events call press and
// release between steps, its manager calls update at the start of every step, so
// JUST_PRESSED and JUST_RELEASED are each seen by exactly one step.
class VxInput : public RefCounted, public IVxInput {
    VX_CLASS_NAME(VxInput, "vexel.input.VxInput");
    VX_PROPERTIES_ROOT(VxInput)
public:
    explicit VxInput(Int id) : ID(id) {}

    // The key code, button id or touch point id.
    Int ID;
    // The state the game sees this step, and the one before the latest change.
    Int current = VxInputState::RELEASED;
    Int last = VxInputState::RELEASED;

    void press() {
        last = current;
        current = hasState(VxInputState::PRESSED) ? VxInputState::PRESSED : VxInputState::JUST_PRESSED;
    }
    void release() {
        last = current;
        current = hasState(VxInputState::PRESSED) ? VxInputState::JUST_RELEASED : VxInputState::RELEASED;
    }
    // A just-state seen by one step (last and current agree on it) settles; anything
    // else only remembers the current state.
    virtual void update() {
        if (last == VxInputState::JUST_RELEASED && current == VxInputState::JUST_RELEASED) {
            current = last = VxInputState::RELEASED;
        } else if (last == VxInputState::JUST_PRESSED && current == VxInputState::JUST_PRESSED) {
            current = last = VxInputState::PRESSED;
        } else {
            last = current;
        }
    }
    // Straight to RELEASED, with no JUST_RELEASED step.
    void reset() { current = last = VxInputState::RELEASED; }
    // RELEASED also matches JUST_RELEASED, PRESSED also JUST_PRESSED; other values match
    // nothing.
    Bool hasState(Int state) const {
        switch (state) {
            case VxInputState::JUST_RELEASED: return current == VxInputState::JUST_RELEASED;
            case VxInputState::RELEASED:
                return current == VxInputState::RELEASED || current == VxInputState::JUST_RELEASED;
            case VxInputState::PRESSED:
                return current == VxInputState::PRESSED || current == VxInputState::JUST_PRESSED;
            case VxInputState::JUST_PRESSED: return current == VxInputState::JUST_PRESSED;
            default: return false;
        }
    }

    Bool get_justReleased() const override { return current == VxInputState::JUST_RELEASED; }
    Bool get_released() const override { return hasState(VxInputState::RELEASED); }
    Bool get_pressed() const override { return hasState(VxInputState::PRESSED); }
    Bool get_justPressed() const override { return current == VxInputState::JUST_PRESSED; }
};

}  // namespace vexel
