/*
 * Mirrors a Steam digital action into steamInput once per update, for check to compare with the
 * trigger.
 */
#include "vexel/input/actions/VxActionInputDigitalSteam.h"

#include "vexel/input/actions/VxSteamController.h"

namespace vexel {

void VxActionInputDigitalSteam::update() {
    if (getSteamControllerData(deviceID))
        steamInput.press();
    else
        steamInput.release();
}

Bool VxActionInputDigitalSteam::getSteamControllerData(std::optional<Int> controllerHandle) const {
    Int handle = controllerHandle.value_or(0);
    // FIRST_ACTIVE is turned into a handle at each call, so the binding follows whichever
    // controller comes first then.
    if (handle == VxInputDeviceID::FIRST_ACTIVE) handle = VxSteamController::getFirstActiveHandle();
    DigitalActionData data = VxSteamController::getDigitalActionData(handle, inputID);
    return data.bActive && data.bState;
}

}  // namespace vexel
