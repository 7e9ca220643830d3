#pragma once

#include <vector>

#include "vexel/input/IVxInputManager.h"
#include "vexel/input/actions/ActionSetRegister.h"
#include "vexel/input/actions/ResetPolicy.h"
#include "vexel/input/actions/VxActionSet.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxPropertyTarget.h"
#include "vexel/util/VxSignal.h"

namespace vexel {

class SignalFrontEnd;
class VxGamepad;
class VxGamepadManager;

// Owns action sets and runs them as an input manager (game code registers it with
// VxG.inputs). Its register decides which set is active for which device; the first action
// added lands in a "default" set active everywhere; its reset policy throws sets away on state
// switches; the sets are written and read as JSON (their names and action names only).
//
// It listens to the gamepad manager's connections and to the pre-state-switch signal from
// construction until destroy (or its destruction).
class VxActionManager : public IVxInputManager {
    VX_PROPERTIES_ROOT(VxActionManager)
    VX_CLASS_NAME(VxActionManager, "vexel.input.actions.VxActionManager");

    VxActionManager();
    ~VxActionManager() override;
    VxActionManager(const VxActionManager&) = delete;
    VxActionManager& operator=(const VxActionManager&) = delete;

    std::vector<Ref<VxActionSet>> sets;
    // The activation record (named register_ because register is a keyword); null after destroy.
    Ref<ActionSetRegister> register_;
    Ref<VxActionSet> defaultSet;
    VxTypedSignal<void(VxInputDevice, Int, String)> deviceDisconnected;
    VxTypedSignal<void(VxInputDevice, Int, String)> deviceConnected;
    // Nothing dispatches it.
    VxTypedSignal<void(const std::vector<Ref<VxAction>>&)> inputsChanged;
    ResetPolicy resetOnStateSwitch = ResetPolicy::DEFAULT_SET_ONLY;

    Int get_numSets() const { return static_cast<Int>(sets.size()); }

    void activateSet(Int setPosition, VxInputDevice device, Int deviceID);
    Bool addActions(const std::vector<Ref<VxAction>>& actions, Int setPosition);
    // Makes the default set first when there is no set; false when the position names no set.
    Bool addAction(const Ref<VxAction>& action, Int setPosition = 0);
    // The new position, or -1 for a null set or one already managed.
    Int addSet(const Ref<VxActionSet>& set);
    void deactivateSet(Int setPosition, Int deviceID = VxInputDeviceID::ALL);
    void destroy() override;
    Int getSetIndex(const String& name) const;
    String getSetName(Int setPosition) const;
    VxActionSet* getSet(Int setPosition) const;
    VxActionSet* getSetActivatedForDevice(VxInputDevice device, Int deviceID = VxInputDeviceID::ALL) const;
    // Adds the sets of a parsed action-set file, inactive; answers how many were added.
    // Elements that are not sets are skipped with a trace line.
    Int initFromJson(const Dynamic& data, VxActionDigital::Callback digitalCallback = nullptr,
                     VxActionAnalog::Callback analogCallback = nullptr);
    String exportToJson() const;
    Bool removeSet(const Ref<VxActionSet>& set, Bool destroy = true);
    Bool removeAction(const Ref<VxAction>& action, Int setPosition);
    void reset() override {}
    // Recomputes every set's active flag from the register.
    void onChange();
    void onDeviceConnected(VxGamepad* gamepad);
    void onDeviceDisconnected(VxGamepad* gamepad);
    void onFocus() override {}
    void onFocusLost() override {}
    void onStateSwitched();
    void onSteamConnected(Int handle);
    void onSteamDisconnected(Int handle);
    void updateSteamControllers() {}
    void updateSteamOrigins() {}
    void update() override;

private:
    // What the constructor hooked, unhooked by destroy.
    Ref<VxGamepadManager> gamepads_;
    Ref<SignalFrontEnd> signals_;
    Bool steamHooked_ = false;
    void unhook();
};

}  // namespace vexel
