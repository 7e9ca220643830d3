#pragma once

#include "vexel/input/actions/VxActionInput.h"

namespace vexel {

// The base of the on/off bindings; on its own it never fires.
class VxActionInputDigital : public VxActionInput {
public:
    VxActionInputDigital(VxInputDevice device, Int inputID, Int trigger,
                         Int deviceID = VxInputDeviceID::FIRST_ACTIVE)
        : VxActionInput(VxInputType::DIGITAL, device, inputID, trigger, deviceID) {}
};

}  // namespace vexel
