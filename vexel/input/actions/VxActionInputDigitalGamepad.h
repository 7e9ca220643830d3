#pragma once

#include "vexel/input/VxInput.h"
#include "vexel/input/actions/VxActionInputDigital.h"

namespace vexel {

// A gamepad input (a VxGamepadInputID, ANY and NONE included) on one pad: a pad id (a slot of
// the gamepad manager), FIRST_ACTIVE (the first pad with any input) or ALL (any pad).
class VxActionInputDigitalGamepad : public VxActionInputDigital {
public:
    VxActionInputDigitalGamepad(Int inputID, Int trigger, Int gamepadID = VxInputDeviceID::FIRST_ACTIVE)
        : VxActionInputDigital(VxInputDevice::GAMEPAD, inputID, trigger, gamepadID), input(inputID) {}

    // The mirror of the source, pressed or released once per update.
    VxInput input;

    // Samples the pad into the mirror. A pad that is absent releases it, whatever the id, so
    // a pad unplugged while held does not leave the action firing.
    void update() override;
    Bool check(VxAction&) override { return compareState(trigger, input.current); }
    String toString() const;
};

}  // namespace vexel
