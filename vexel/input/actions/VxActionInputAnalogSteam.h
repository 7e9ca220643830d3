#pragma once

#include "vexel/input/actions/VxActionInputAnalog.h"

namespace vexel {

// A Steam analog action (inputID is its handle); with no Steam service it never moves.
class VxActionInputAnalogSteam : public VxActionInputAnalog {
public:
    VxActionInputAnalogSteam(Int actionHandle, Int trigger, Int axis = AnalogAxisMode::ANY_AXIS,
                             Int controllerHandle = VxInputDeviceID::ALL)
        : VxActionInputAnalog(VxInputDevice::STEAM_CONTROLLER, actionHandle, trigger, axis,
                              controllerHandle) {}
};

}  // namespace vexel
