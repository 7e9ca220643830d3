/*
 * Answers the trigger from another input object, read directly at each check with no mirror in
 * between. Once the object is gone nothing fires, not even RELEASED.
 */
#include "vexel/input/actions/VxActionInputDigitalIVxInput.h"

namespace vexel {

Bool VxActionInputDigitalIVxInput::check(VxAction&) {
    const IVxInput* input = get_input();
    if (!input) return false;
    switch (trigger) {
        case VxInputState::JUST_PRESSED: return input->get_justPressed();
        case VxInputState::PRESSED: return input->get_pressed() || input->get_justPressed();
        case VxInputState::RELEASED: return !input->get_pressed() || input->get_justReleased();
        case VxInputState::JUST_RELEASED: return input->get_justReleased();
        default: return false;
    }
}

void VxActionInputDigitalIVxInput::destroy() {
    VxActionInputDigital::destroy();
    // An empty holder makes get_input return null, so later checks are false.
    holder_.reset();
    input_ = nullptr;
}

}  // namespace vexel
