/*
 * Reads a pad's pointer position, guarded by the mapping's supportsPointer. X and Y both pass
 * through getAxis, which holds the guard.
 */
#include "vexel/input/gamepad/lists/VxGamepadPointerValueList.h"

#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

// Depends on the mapping alone; MayflashWiiRemoteMapping, for one, sets the flag in initValues().
Bool VxGamepadPointerValueList::get_isSupported() const { return gamepad->mapping->supportsPointer; }

Float VxGamepadPointerValueList::get_X() const { return getAxis(VxGamepadInputID::POINTER_X); }

Float VxGamepadPointerValueList::get_Y() const { return getAxis(VxGamepadInputID::POINTER_Y); }

// A 0 can mean a missing pointer as well as a real reading, so callers that care must ask
// isSupported first.
Float VxGamepadPointerValueList::getAxis(Int id) const {
    return get_isSupported() ? gamepad->getAxis(id) : 0;
}

const VxPropertyRegistry& VxGamepadPointerValueList::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.gamepad.lists.VxGamepadPointerValueList");
        using L = VxGamepadPointerValueList;
        VxPropertyRegistry::Builder<L>(reg)
            .object<VxGamepad>("gamepad", [](L& l) { return l.gamepad; })
            .readOnly("isSupported", &L::get_isSupported)
            .readOnly("X", &L::get_X)
            .readOnly("Y", &L::get_Y)
            .method("get_isSupported", &L::get_isSupported)
            .method("getAxis", &L::getAxis);
        return reg;
    }();
    return r;
}

}  // namespace vexel
