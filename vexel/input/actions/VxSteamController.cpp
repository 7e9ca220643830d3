/*
 * Publishes the static members of the Steam controller class by name, through a registry built
 * once on the first call. Reads and writes of the two poll times go straight to the class's own
 * statics, so C++ code and callers by name share one value.
 */
#include "vexel/input/actions/VxSteamController.h"
#include "platform/core/Dynamic.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

const VxPropertyRegistry& VxSteamController::classStatics() {
    static const VxPropertyRegistry r = [] {
        using S = VxSteamController;
        VxPropertyRegistry reg("vexel.input.actions.VxSteamController statics");
        // The handle lookups are wrapped in lambdas that take the name by value, and analog data
        // is answered with a null Dynamic.
        VxPropertyRegistry::Builder<S>(reg)
            .staticProp(
                "CONTROLLER_CONNECT_POLL_TIME", [] { return CONTROLLER_CONNECT_POLL_TIME; },
                [](Float v) { CONTROLLER_CONNECT_POLL_TIME = v; })
            .staticProp(
                "ORIGIN_DATA_POLL_TIME", [] { return ORIGIN_DATA_POLL_TIME; },
                [](Float v) { ORIGIN_DATA_POLL_TIME = v; })
            .staticMethod("get_MAX_CONTROLLERS", &S::get_MAX_CONTROLLERS)
            .staticMethod("get_MAX_ORIGINS", &S::get_MAX_ORIGINS)
            .staticMethod("clear", &S::clear)
            .staticMethod("init", &S::init)
            .staticMethod("getActionSetHandle", [](String name) { return getActionSetHandle(name); })
            .staticMethod("getCurrentActionSet", &S::getCurrentActionSet)
            .staticMethod("activateActionSet", &S::activateActionSet)
            .staticMethod("getFirstActiveHandle", &S::getFirstActiveHandle)
            .staticMethod("getConnectedControllers", &S::getConnectedControllers)
            .staticMethod("getAnalogActionData", [](Int, Int) { return Dynamic(); })
            .staticMethod("getDigitalActionData",
                          [](Int controller, Int action) {
                              // The struct is unpacked into a record so that callers by name can
                              // read its two flags by key.
                              DigitalActionData d = getDigitalActionData(controller, action);
                              return Dynamic{{"bActive", d.bActive}, {"bState", d.bState}};
                          })
            .staticMethod("getAnalogActionHandle", [](String name) { return getAnalogActionHandle(name); })
            .staticMethod("getDigitalActionHandle", [](String name) { return getDigitalActionHandle(name); });
        // The same object describes both limits: the type stays INT, while the name and reader are
        // replaced after the first add. Neither gets a write function here.
        VxProperty max;
        max.name = "MAX_CONTROLLERS";
        max.type = VxPropertyType::INT;
        // The object pointer is ignored because the value is static.
        max.read = [](void*, Dynamic& out) { out = Dynamic(get_MAX_CONTROLLERS()); };
        reg.add(max);
        max.name = "MAX_ORIGINS";
        max.read = [](void*, Dynamic& out) { out = Dynamic(get_MAX_ORIGINS()); };
        reg.add(std::move(max));
        return reg;
    }();
    return r;
}

}  // namespace vexel
