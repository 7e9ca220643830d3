#pragma once

#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel {

// The mapping of the left joy-con held sideways: its direction buttons are the face buttons.
class SwitchJoyconLeftMapping : public VxGamepadMapping {
public:
    void initValues() override;
    Int getID(Int rawID) const override;
    Int getRawID(Int id) const override;
    std::optional<String> getInputLabel(Int id) const override;
};

}  // namespace vexel
