#pragma once

#include "vexel/input/actions/VxActionInputDigital.h"

namespace vexel {

// A button of VxG.mouse: -1 left, -2 middle, -3 right; any other id never fires.
class VxActionInputDigitalMouse : public VxActionInputDigital {
public:
    VxActionInputDigitalMouse(Int buttonID, Int trigger)
        : VxActionInputDigital(VxInputDevice::MOUSE, buttonID, trigger) {}

    Bool check(VxAction& action) override;
};

}  // namespace vexel
