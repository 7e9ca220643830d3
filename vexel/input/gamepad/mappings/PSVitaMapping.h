#pragma once

#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel {

// The mapping of the PS Vita; the y axes of both sticks are flipped.
class PSVitaMapping : public VxGamepadMapping {
public:
    void initValues() override;
    Int getID(Int rawID) const override;
    Int getRawID(Int id) const override;
    Bool isAxisFlipped(Int axisID) const override;
    std::optional<String> getInputLabel(Int id) const override;
};

}  // namespace vexel
