/*
 * Tells whether a stick's axes have the list's state. A stick id is first turned into a stick by
 * the pad's current mapping; the stick's x and y are then raw ids, whose buttons the pad checks. A
 * stick that the mapping lacks answers false.
 */
#include "vexel/input/gamepad/lists/VxGamepadAnalogStateList.h"

#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

Bool VxGamepadAnalogStateList::checkX(Int stickID) const {
    const VxGamepadAnalogStick* stick = gamepad->mapping->getAnalogStick(stickID);
    return stick && gamepad->checkStatusRaw(stick->x, status);
}

Bool VxGamepadAnalogStateList::checkY(Int stickID) const {
    const VxGamepadAnalogStick* stick = gamepad->mapping->getAnalogStick(stickID);
    return stick && gamepad->checkStatusRaw(stick->y, status);
}

// With JUST_PRESSED, x just pressed while y is released gives true: the stick has left its rest.
// If y was already held, neither test for y succeeds and the answer is false, since the stick was
// out before.
Bool VxGamepadAnalogStateList::checkXY(Int stickID) const {
    const VxGamepadAnalogStick* stick = gamepad->mapping->getAnalogStick(stickID);
    if (!stick) return false;
    // A missing axis button neither has the state nor counts as released.
    const Bool hx = gamepad->checkStatusRaw(stick->x, status);
    const Bool hy = gamepad->checkStatusRaw(stick->y, status);
    // Covers a diagonal move in which both axes change in the same update.
    if (hx && hy) return true;
    if (hx && gamepad->checkStatusRaw(stick->y, VxInputState::RELEASED)) return true;
    if (hy && gamepad->checkStatusRaw(stick->x, VxInputState::RELEASED)) return true;
    return false;
}

// The state comes from the caller; the list's own status plays no part.
Bool VxGamepadAnalogStateList::checkRaw(Int rawID, Int state) const {
    return gamepad->checkStatusRaw(rawID, state);
}

const VxPropertyRegistry& VxGamepadAnalogStateList::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.gamepad.lists.VxGamepadAnalogStateList");
        using L = VxGamepadAnalogStateList;
        VxPropertyRegistry::Builder<L>(reg)
            .object<VxGamepad>("gamepad", [](L& l) { return l.gamepad; })
            .field("status", &L::status)
            .readOnly("LEFT_STICK", &L::get_LEFT_STICK)
            .readOnly("LEFT_STICK_X", &L::get_LEFT_STICK_X)
            .readOnly("LEFT_STICK_Y", &L::get_LEFT_STICK_Y)
            .readOnly("RIGHT_STICK", &L::get_RIGHT_STICK)
            .readOnly("RIGHT_STICK_X", &L::get_RIGHT_STICK_X)
            .readOnly("RIGHT_STICK_Y", &L::get_RIGHT_STICK_Y)
            .method("checkX", &L::checkX)
            .method("checkY", &L::checkY)
            .method("checkXY", &L::checkXY)
            .method("checkRaw", &L::checkRaw);
        return reg;
    }();
    return r;
}

}  // namespace vexel
