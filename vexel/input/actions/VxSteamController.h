#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/input/actions/DigitalActionData.h"
#include "vexel/input/actions/VxSteamControllerMetadata.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// The Steam controller service as the action layer sees it. No Steam service is present, so
// it reports that there is no controller: every handle is -1, no action is ever active, and
// the operations that would change something do nothing.
class VxSteamController {
public:
    static inline Float CONTROLLER_CONNECT_POLL_TIME = 0.25;
    static inline Float ORIGIN_DATA_POLL_TIME = 1.0;
    // Empty from the first init on; null before.
    static inline std::optional<std::vector<Ref<VxSteamControllerMetadata>>> controllers;
    // Installed by the action manager; never called here.
    static inline std::function<void()> onControllerConnect;
    static inline std::function<void()> onOriginUpdate;

    static Int get_MAX_CONTROLLERS() { return 0; }
    static Int get_MAX_ORIGINS() { return 0; }

    static void clear() {}
    static void init() { controllers.emplace(); }
    static Int getActionSetHandle(const String&) { return -1; }
    static Int getCurrentActionSet(Int) { return -1; }
    static void activateActionSet(Int, Int) {}
    static Int getFirstActiveHandle() { return -1; }
    static std::vector<Int> getConnectedControllers() { return {}; }
    // Analog data is not available: none.
    static std::nullptr_t getAnalogActionData(Int, Int) { return nullptr; }
    // A new inactive record on every call.
    static DigitalActionData getDigitalActionData(Int, Int) { return {false, false}; }
    static Int getAnalogActionHandle(const String&) { return -1; }
    static Int getDigitalActionHandle(const String&) { return -1; }

    // The statics and operations by name (the registry takes a null object); digital action
    // data comes as a record {"bActive", "bState"}.
    static const VxPropertyRegistry& classStatics();
};

}  // namespace vexel
