/*
 * Answers button checks by turning the input id into the pad's raw button id and testing that
 * button's state. The three input checks differ only in the state they pass to buttonHas, while
 * the combo and forbidden checks share anyHeld and compare its answer with the value the caller
 * wants.
 */
#include "vexel/addons/ui/VxMultiGamepad.h"

#include "vexel/input/VxInputState.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxMultiGamepad::VxMultiGamepad(Ref<VxGamepad> pad, Int input_, Codes combos_, Codes forbiddens_)
    : VxBaseMultiInput(input_, std::move(combos_), std::move(forbiddens_)), gamepad(std::move(pad)) {}

VxMultiGamepad::~VxMultiGamepad() = default;

void VxMultiGamepad::destroy() {
    VxBaseMultiInput::destroy();
    gamepad = nullptr;
}

Bool VxMultiGamepad::buttonHas(Int state) const {
    if (!gamepad) return false;
    if (input == VxGamepadInputID::ANY) return gamepad->anyButton(state);
    // True while no button has the state, so with NONE checkJustPressed holds whenever no button
    // was just pressed. ANY and NONE are settled before the mapping test and need no mapping.
    if (input == VxGamepadInputID::NONE) return !gamepad->anyButton(state);
    if (!gamepad->mapping) return false;
    const VxGamepadButton* button = gamepad->findButton(gamepad->mapping->getRawID(input));
    return button && button->hasState(state);
}

// Uses gamepad unchecked, so callers test it first. Absent codes count as not held: with a pad,
// checkCombos(false) is then true and checkCombos(true) false.
Bool VxMultiGamepad::anyHeld(const Codes& codes) const {
    return codes && gamepad->checkButtonArrayState(*codes, VxInputState::PRESSED);
}

Bool VxMultiGamepad::checkJustPressed() { return buttonHas(VxInputState::JUST_PRESSED); }

Bool VxMultiGamepad::checkJustReleased() { return buttonHas(VxInputState::JUST_RELEASED); }

Bool VxMultiGamepad::checkPressed() { return buttonHas(VxInputState::PRESSED); }

Bool VxMultiGamepad::checkCombos(Bool value) { return gamepad && anyHeld(combos) == value; }

Bool VxMultiGamepad::checkForbiddens(Bool value) { return gamepad && anyHeld(forbiddens) == value; }

const VxPropertyRegistry& VxMultiGamepad::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.VxMultiGamepad", &VxBaseMultiInput::staticProperties(),
                               &vxToParent<VxMultiGamepad, VxBaseMultiInput>);
        VxPropertyRegistry::Builder<VxMultiGamepad>(reg).object<VxGamepad>(
            "gamepad", [](VxMultiGamepad& m) { return m.gamepad.get(); },
            [](VxMultiGamepad& m, VxGamepad* pad) { m.gamepad = Ref<VxGamepad>(pad); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
