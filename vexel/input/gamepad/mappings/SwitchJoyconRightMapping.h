#pragma once

#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel {

// The mapping of the right joy-con held sideways.
class SwitchJoyconRightMapping : public VxGamepadMapping {
public:
    void initValues() override;
    Int getID(Int rawID) const override;
    Int getRawID(Int id) const override;
    std::optional<String> getInputLabel(Int id) const override;
};

}  // namespace vexel
