#pragma once

#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel {

// The mapping of XInput pads and pads of no recognised model.
class XInputMapping : public VxGamepadMapping {
public:
    void initValues() override;
    Int getID(Int rawID) const override;
    Int getRawID(Int id) const override;
};

}  // namespace vexel
