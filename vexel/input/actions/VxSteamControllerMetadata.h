#pragma once

#include "vexel/VxTypes.h"
#include "vexel/input/VxInput.h"

namespace vexel {

// One known Steam controller. Nothing creates one here: there is no Steam service.
class VxSteamControllerMetadata : public RefCounted {
public:
    Int handle = -1;
    Int actionSet = -1;
    Bool active = false;
    Ref<VxInput> connected = makeRef<VxInput>(0);
};

}  // namespace vexel
