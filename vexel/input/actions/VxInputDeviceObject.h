#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/actions/VxInputDevice.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// A plain record of one device: its kind, id and model name.
class VxInputDeviceObject : public RefCounted {
public:
    VX_PROPERTIES_ROOT(VxInputDeviceObject)

    VxInputDeviceObject(VxInputDevice device, Int id, const String& model = "")
        : device(device), id(id), model(model) {}

    VxInputDevice device;
    Int id;
    String model;

    String toString() const {
        return "{device:" + String(vxInputDeviceName(device)) + ",id:" + std::to_string(id) +
               ",model:" + model + "}";
    }
};

}  // namespace vexel
