#pragma once

#include "vexel/addons/ui/VxBaseMultiInput.h"

namespace vexel {

// A keyboard key with its combination and forbidden keys, read from VxG.keys at each check.
class VxMultiKey : public VxBaseMultiInput {
    VX_PROPERTIES(VxMultiKey)

public:
    explicit VxMultiKey(Int input, Codes combos = std::nullopt, Codes forbiddens = std::nullopt)
        : VxBaseMultiInput(input, std::move(combos), std::move(forbiddens)) {}

    Bool checkJustPressed() override;
    Bool checkJustReleased() override;
    Bool checkPressed() override;
    Bool checkCombos(Bool value) override;
    Bool checkForbiddens(Bool value) override;
};

}  // namespace vexel
