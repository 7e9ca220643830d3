/*
 * Publishes the fields and methods shared by all bindings under their names, for access without
 * the concrete type. Enum fields travel as integers and are converted back when set.
 */
#include "vexel/input/actions/VxActionInput.h"

#include "vexel/input/actions/VxAction.h"
#include "vexel/input/gamepad/VxOrdinal.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

const VxPropertyRegistry& VxActionInput::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.actions.VxActionInput");
        // update, destroy and check are virtual, so calling them through these member pointers
        // reaches the override of the actual binding.
        VxPropertyRegistry::Builder<VxActionInput>(reg)
            .prop(
                "type", [](VxActionInput& i) { return static_cast<Int>(i.type); },
                [](VxActionInput& i, Int v) { i.type = vxOrdinal<VxInputType>(v, 2, "type"); })
            .prop(
                "device", [](VxActionInput& i) { return static_cast<Int>(i.device); },
                [](VxActionInput& i, Int v) {
                    // The limit is computed from NONE, so it follows the enum if that value
                    // shifts.
                    i.device =
                        vxOrdinal<VxInputDevice>(v, static_cast<Int>(VxInputDevice::NONE) + 1, "device");
                })
            .field("deviceID", &VxActionInput::deviceID)
            .field("destroyed", &VxActionInput::destroyed)
            .field("inputID", &VxActionInput::inputID)
            .field("trigger", &VxActionInput::trigger)
            .method("update", &VxActionInput::update)
            .method("destroy", &VxActionInput::destroy)
            .method("check", &VxActionInput::check)
            .method("compareState", [](VxActionInput&, Int trigger, Int state) {
                // compareState is static, so the instance passed in goes unused.
                return VxActionInput::compareState(trigger, state);
            });
        return reg;
    }();
    return r;
}

}  // namespace vexel
