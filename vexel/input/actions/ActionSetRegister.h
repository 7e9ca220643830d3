#pragma once

#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/input/actions/VxActionSet.h"
#include "vexel/input/actions/VxInputDevice.h"
#include "vexel/input/actions/VxInputDeviceID.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// The action manager's record of which set is active for which device. It stores set
// positions (indices into the manager's list), never sets, and turns them into the sets'
// active flags when asked. A position that no longer names a set is skipped.
class ActionSetRegister : public RefCounted, public IVxDestroyable {
public:
    VX_PROPERTIES_ROOT(ActionSetRegister)

    // Per-device entries are kept for ids below this; writes for higher ids are ignored.
    static constexpr Int MAX_DEVICES = 64;

    ActionSetRegister();

    Int mouseSet = -1;
    Int keyboardSet = -1;
    Int gamepadAllSet = -1;
    Int steamControllerAllSet = -1;
    // By gamepad id and by Steam controller handle; -1 for no set.
    std::vector<Int> gamepadSets;
    std::vector<Int> steamControllerSets;

    void destroy() override;
    void activate(Int setPosition, VxInputDevice device, Int deviceID = VxInputDeviceID::FIRST_ACTIVE) {
        setActivate(setPosition, device, deviceID, true);
    }
    // Every set inactive, then active where some device names it.
    void markActiveSets(const std::vector<Ref<VxActionSet>>& sets);
    void update(const std::vector<Ref<VxActionSet>>& sets);
    void updateSteam(const std::vector<Ref<VxActionSet>>&) {}
    // Records (activate) or clears a choice; see the device and id rules in the source.
    void setActivate(Int setPosition, VxInputDevice device, Int deviceID = VxInputDeviceID::FIRST_ACTIVE,
                     Bool activate = true);
    std::vector<Int> updateSteamOrigins(const std::vector<Ref<VxActionSet>>&) { return {}; }
    void updateDigitalActionOrigins(VxActionDigital*, Int, Int) {}
    void updateAnalogActionOrigins(VxActionAnalog*, Int, Int) {}
    static Int cheapChecksum(const std::vector<Int>& list);
    void updateSteamInputs(const std::vector<Ref<VxActionSet>>&) {}
    void changeSteamControllerActionSet(Int handle, Int setPosition,
                                        const std::vector<Ref<VxActionSet>>& sets);
    void syncDevice(VxInputDevice device, const std::vector<Ref<VxActionSet>>& sets);
    // Every entry equal to the position (every entry when it is -1) becomes -1.
    static void clearSetFromArray(Int setPosition, std::vector<Int>& list);

private:
    // The entry at id becomes v, the list grown with -1 as needed.
    static void write(std::vector<Int>& list, Int id, Int v, const char* which);
};

}  // namespace vexel
