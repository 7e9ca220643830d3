#pragma once

#include <optional>

#include "vexel/input/VxInput.h"
#include "vexel/input/actions/VxActionInputDigital.h"

namespace vexel {

// A Steam digital action (inputID is its handle) on a Steam controller. With no Steam service
// it stays released.
class VxActionInputDigitalSteam : public VxActionInputDigital {
public:
    VxActionInputDigitalSteam(Int actionHandle, Int trigger,
                              Int controllerHandle = VxInputDeviceID::FIRST_ACTIVE)
        : VxActionInputDigital(VxInputDevice::STEAM_CONTROLLER, actionHandle, trigger, controllerHandle) {}

    VxInput steamInput{0};

    void update() override;
    Bool check(VxAction&) override { return compareState(trigger, steamInput.current); }
    // Whether the action is active and down on that controller (none counts as 0).
    Bool getSteamControllerData(std::optional<Int> controllerHandle) const;
};

}  // namespace vexel
