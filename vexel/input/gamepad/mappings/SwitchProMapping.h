#pragma once

#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel {

// The mapping of Switch Pro controllers (and joy-con pairs).
class SwitchProMapping : public VxGamepadMapping {
public:
    void initValues() override;
    Int getID(Int rawID) const override;
    Int getRawID(Int id) const override;
    std::optional<String> getInputLabel(Int id) const override;
};

}  // namespace vexel
