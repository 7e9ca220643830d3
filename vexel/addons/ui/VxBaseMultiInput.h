#pragma once

#include <optional>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// One key, gamepad button or stick direction (`input`) that may need one of `combos` held
// with it and is vetoed by any of `forbiddens` being held. Every answer is read from the
// engine's input state of the current frame; the input keeps no state and no reference to
// an input manager. Subclasses say what "pressed" means for their device.
class VxBaseMultiInput : public RefCounted, public IVxDestroyable {
    VX_PROPERTIES_ROOT(VxBaseMultiInput)

public:
    using Codes = std::optional<std::vector<Int>>;

    explicit VxBaseMultiInput(Int input, Codes combos = std::nullopt, Codes forbiddens = std::nullopt)
        : input(input), combos(std::move(combos)), forbiddens(std::move(forbiddens)) {}
    ~VxBaseMultiInput() override = default;

    // The code that fires; at least one of combos must be held with it (none: no need);
    // none of forbiddens may be held.
    Int input;
    Codes combos;
    Codes forbiddens;

    // Drops both code lists.
    void destroy() override;

    Bool pressed();
    Bool justPressed();
    // The combinations play no part on release; a held forbidden key still vetoes it.
    Bool justReleased();
    Bool passCombosAndForbiddens(Bool combosValue = true, Bool forbiddensValue = false);
    // Same class and input, and this input's combos and forbiddens are each contained in the
    // other's (so the test is not symmetric). Gamepads and stick directions play no part.
    Bool equals(const VxBaseMultiInput* other) const;

    // The device tests; the base answers false to all of them.
    virtual Bool checkJustPressed() { return false; }
    virtual Bool checkJustReleased() { return false; }
    virtual Bool checkPressed() { return false; }
    // Whether "any combo is held" equals the value (likewise for the forbiddens).
    virtual Bool checkCombos(Bool) { return false; }
    virtual Bool checkForbiddens(Bool) { return false; }

private:
    Bool combosPass() { return !combos || checkCombos(true); }
    Bool forbiddensPass() { return !forbiddens || checkForbiddens(false); }
};

}  // namespace vexel
