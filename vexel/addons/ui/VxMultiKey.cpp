/*
 * Keyboard checks that read VxG::keys afresh on each call, through keyHas for the main key and
 * anyHeld for the combination and forbidden lists; while there is no keyboard, both helpers answer
 * false.
 */
#include "vexel/addons/ui/VxMultiKey.h"

#include "vexel/VxG.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

Bool keyHas(Int code, Int state) { return VxG::keys && VxG::keys->checkStatus(code, state); }

// Whether any of the codes is held; no list holds none.
Bool anyHeld(const VxBaseMultiInput::Codes& codes) {
    return VxG::keys && codes && VxG::keys->checkKeyArrayState(*codes, VxInputState::PRESSED);
}

}  // namespace

Bool VxMultiKey::checkJustPressed() { return keyHas(input, VxInputState::JUST_PRESSED); }

Bool VxMultiKey::checkJustReleased() { return keyHas(input, VxInputState::JUST_RELEASED); }

Bool VxMultiKey::checkPressed() { return keyHas(input, VxInputState::PRESSED); }

// The held state is compared with `value`, not returned: with no combination keys, or none held,
// checkCombos(false) is true and checkCombos(true) is false.
Bool VxMultiKey::checkCombos(Bool value) { return anyHeld(combos) == value; }

// One held forbidden key is enough to make checkForbiddens(true) hold.
Bool VxMultiKey::checkForbiddens(Bool value) { return anyHeld(forbiddens) == value; }

const VxPropertyRegistry& VxMultiKey::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.VxMultiKey", &VxBaseMultiInput::staticProperties(),
                               &vxToParent<VxMultiKey, VxBaseMultiInput>);
        return reg;
    }();
    return r;
}

}  // namespace vexel
