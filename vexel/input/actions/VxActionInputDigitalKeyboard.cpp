/*
 * Tests the trigger against the keyboard at the moment of the check, with no key state of its own.
 * PRESSED and RELEASED also accept the matching just-changed state, the two JUST_ triggers accept
 * only their own, and without a keyboard even RELEASED is false.
 */
#include "vexel/input/actions/VxActionInputDigitalKeyboard.h"

#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKeyboard.h"

namespace vexel {

Bool VxActionInputDigitalKeyboard::check(VxAction&) {
    const VxKeyboard* keys = VxG::keys.get();
    if (!keys) return false;
    switch (trigger) {
        case VxInputState::JUST_RELEASED: return keys->checkStatus(inputID, VxInputState::JUST_RELEASED);
        case VxInputState::RELEASED:
            return keys->checkStatus(inputID, VxInputState::RELEASED) ||
                   keys->checkStatus(inputID, VxInputState::JUST_RELEASED);
        case VxInputState::PRESSED:
            return keys->checkStatus(inputID, VxInputState::PRESSED) ||
                   keys->checkStatus(inputID, VxInputState::JUST_PRESSED);
        case VxInputState::JUST_PRESSED: return keys->checkStatus(inputID, VxInputState::JUST_PRESSED);
        default: return false;
    }
}

}  // namespace vexel
