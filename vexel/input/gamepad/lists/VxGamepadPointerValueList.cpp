#include "vexel/input/gamepad/lists/VxGamepadPointerValueList.h"

#include "vexel/input/gamepad/VxGamepad.h"

namespace vexel {

Bool VxGamepadPointerValueList::get_isSupported() const { return gamepad->mapping->supportsPointer; }

Float VxGamepadPointerValueList::get_X() const { return getAxis(VxGamepadInputID::POINTER_X); }

Float VxGamepadPointerValueList::get_Y() const { return getAxis(VxGamepadInputID::POINTER_Y); }

Float VxGamepadPointerValueList::getAxis(Int id) const {
    return get_isSupported() ? gamepad->getAxis(id) : 0;
}

}  // namespace vexel
