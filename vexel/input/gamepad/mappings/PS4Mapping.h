#pragma once

#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel {

// The mapping of PS4 pads. Motion and pointer are claimed although no input is mapped to them.
class PS4Mapping : public VxGamepadMapping {
public:
    void initValues() override;
    Int getID(Int rawID) const override;
    Int getRawID(Int id) const override;
    std::optional<String> getInputLabel(Int id) const override;
};

}  // namespace vexel
