/*
 * Hands out a pad's analog values under fixed names. Sticks go through getXAxis and getYAxis with
 * a stick id, triggers and pointer axes through getAxis; each call asks the pad again, so nothing
 * is cached here.
 */
#include "vexel/input/gamepad/lists/VxGamepadAnalogValueList.h"

#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

Float VxGamepadAnalogValueList::getXAxis(Int stickID) const { return gamepad->getXAxis(stickID); }

Float VxGamepadAnalogValueList::getYAxis(Int stickID) const { return gamepad->getYAxis(stickID); }

// Asks without looking at the mapping's supportsPointer, which VxGamepadPointerValueList::getAxis
// does check first.
Float VxGamepadAnalogValueList::getAxis(Int id) const { return gamepad->getAxis(id); }

const VxPropertyRegistry& VxGamepadAnalogValueList::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.gamepad.lists.VxGamepadAnalogValueList");
        using L = VxGamepadAnalogValueList;
        // The named values are read-only, as they are computed by getters and have no field behind
        // them that could be set.
        VxPropertyRegistry::Builder<L>(reg)
            .object<VxGamepad>("gamepad", [](L& l) { return l.gamepad; })
            .readOnly("LEFT_STICK_X", &L::get_LEFT_STICK_X)
            .readOnly("LEFT_STICK_Y", &L::get_LEFT_STICK_Y)
            .readOnly("RIGHT_STICK_X", &L::get_RIGHT_STICK_X)
            .readOnly("RIGHT_STICK_Y", &L::get_RIGHT_STICK_Y)
            .readOnly("LEFT_TRIGGER", &L::get_LEFT_TRIGGER)
            .readOnly("RIGHT_TRIGGER", &L::get_RIGHT_TRIGGER)
            .readOnly("POINTER_X", &L::get_POINTER_X)
            .readOnly("POINTER_Y", &L::get_POINTER_Y)
            .method("getXAxis", &L::getXAxis)
            .method("getYAxis", &L::getYAxis)
            .method("getAxis", &L::getAxis);
        return reg;
    }();
    return r;
}

}  // namespace vexel
