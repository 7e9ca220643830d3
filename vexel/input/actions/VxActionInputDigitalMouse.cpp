/*
 * Tests the trigger against one mouse button's current state, read at each check and not kept.
 */
#include "vexel/input/actions/VxActionInputDigitalMouse.h"

#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"

namespace vexel {

namespace {

// The current state of a button of VxG.mouse, or none.
std::optional<Int> mouseButtonState(Int buttonID) {
    const VxMouse* mouse = VxG::mouse.get();
    if (!mouse) return std::nullopt;
    const VxMouseButton* b = mouse->getButton(buttonID);
    if (!b) return std::nullopt;
    return b->current;
}

}  // namespace

Bool VxActionInputDigitalMouse::check(VxAction&) {
    std::optional<Int> state = mouseButtonState(inputID);
    // A missing mouse or button is kept apart from a button that is up: RELEASED fires for the
    // latter only.
    if (!state) return false;
    const Bool down = *state == VxInputState::PRESSED || *state == VxInputState::JUST_PRESSED;
    switch (trigger) {
        case VxInputState::JUST_PRESSED: return *state == VxInputState::JUST_PRESSED;
        case VxInputState::PRESSED: return down;
        // Covers JUST_RELEASED as well, since only the two pressed states count as down.
        case VxInputState::RELEASED: return !down;
        case VxInputState::JUST_RELEASED: return *state == VxInputState::JUST_RELEASED;
        default: return false;
    }
}

}  // namespace vexel
