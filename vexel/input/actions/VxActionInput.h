#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/actions/VxInputDevice.h"
#include "vexel/input/actions/VxInputDeviceID.h"
#include "vexel/input/actions/VxInputType.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxAction;

// One binding of an action: a device, a key, button or axis on it (inputID) and the state
// that makes it fire (trigger). Each check the action calls update (the binding reads its
// device) and then check (whether the trigger holds).
class VxActionInput : public RefCounted, public IVxDestroyable {
public:
    VX_PROPERTIES_ROOT(VxActionInput)

    VxActionInput(VxInputType type, VxInputDevice device, Int inputID, Int trigger,
                  Int deviceID = VxInputDeviceID::FIRST_ACTIVE)
        : type(type), device(device), deviceID(deviceID), inputID(inputID), trigger(trigger) {}

    VxInputType type;
    VxInputDevice device;
    Int deviceID;
    // Set by destroy; the action drops the binding at its next full check.
    Bool destroyed = false;
    Int inputID;
    Int trigger;

    virtual void update() {}
    // Only marks the binding; a binding that owns objects releases them first.
    void destroy() override { destroyed = true; }
    virtual Bool check(VxAction& action) { return (void)action, false; }

    // The trigger rule: RELEASED also holds for JUST_RELEASED and PRESSED for JUST_PRESSED;
    // the just-states hold only for themselves; any other trigger never holds.
    static Bool compareState(Int trigger, Int state) {
        switch (trigger) {
            case VxInputState::JUST_RELEASED: return state == VxInputState::JUST_RELEASED;
            case VxInputState::RELEASED:
                return state == VxInputState::RELEASED || state == VxInputState::JUST_RELEASED;
            case VxInputState::PRESSED:
                return state == VxInputState::PRESSED || state == VxInputState::JUST_PRESSED;
            case VxInputState::JUST_PRESSED: return state == VxInputState::JUST_PRESSED;
            default: return false;
        }
    }
};

}  // namespace vexel
