/*
 * Offers the device record's fields by name, with the device kind passed as its integer ordinal.
 */
#include "vexel/input/actions/VxInputDeviceObject.h"

#include "vexel/input/gamepad/VxOrdinal.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

const VxPropertyRegistry& VxInputDeviceObject::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.actions.VxInputDeviceObject");
        VxPropertyRegistry::Builder<VxInputDeviceObject>(reg)
            .prop(
                "device", [](VxInputDeviceObject& o) { return static_cast<Int>(o.device); },
                [](VxInputDeviceObject& o, Int v) {
                    // The bound is derived from NONE, the last enumerator: 10 + 1 gives 11 kinds.
                    // An enumerator added after NONE would have to take its place here.
                    o.device =
                        vxOrdinal<VxInputDevice>(v, static_cast<Int>(VxInputDevice::NONE) + 1, "device");
                })
            .field("id", &VxInputDeviceObject::id)
            .field("model", &VxInputDeviceObject::model);
        return reg;
    }();
    return r;
}

}  // namespace vexel
