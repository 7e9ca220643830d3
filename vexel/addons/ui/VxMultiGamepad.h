#pragma once

#include "vexel/addons/ui/VxBaseMultiInput.h"

namespace vexel {

class VxGamepad;
class VxGamepadAnalogStick;

// A gamepad button (an input id; ANY and NONE test every button) with its combination and
// forbidden buttons, read from `gamepad` at each check. Without a gamepad nothing fires.
class VxMultiGamepad : public VxBaseMultiInput {
    VX_PROPERTIES(VxMultiGamepad)

public:
    VxMultiGamepad(Ref<VxGamepad> gamepad, Int input, Codes combos = std::nullopt,
                   Codes forbiddens = std::nullopt);
    ~VxMultiGamepad() override;

    // The pad the checks read; a disconnected pad answers nothing.
    Ref<VxGamepad> gamepad;

    void destroy() override;
    Bool checkJustPressed() override;
    Bool checkJustReleased() override;
    Bool checkPressed() override;
    Bool checkCombos(Bool value) override;
    Bool checkForbiddens(Bool value) override;

private:
    Bool buttonHas(Int state) const;
    Bool anyHeld(const Codes& codes) const;
};

}  // namespace vexel
