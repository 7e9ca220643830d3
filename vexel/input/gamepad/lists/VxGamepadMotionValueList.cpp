/*
 * Reads a pad's tilt, guarded by the mapping's supportsMotion. The named values go through this
 * class's getAxis, so the guard sits in one place and a model without motion reads 0.
 */
#include "vexel/input/gamepad/lists/VxGamepadMotionValueList.h"

#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

// Read from the mapping on each call, so the answer follows the mapping the pad has at that
// moment.
Bool VxGamepadMotionValueList::get_isSupported() const { return gamepad->mapping->supportsMotion; }

Float VxGamepadMotionValueList::get_TILT_PITCH() const { return getAxis(VxGamepadInputID::TILT_PITCH); }

Float VxGamepadMotionValueList::get_TILT_ROLL() const { return getAxis(VxGamepadInputID::TILT_ROLL); }

// The guard applies to whatever id is passed: without motion support even a stick or trigger id
// gives 0.
Float VxGamepadMotionValueList::getAxis(Int id) const { return get_isSupported() ? gamepad->getAxis(id) : 0; }

const VxPropertyRegistry& VxGamepadMotionValueList::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.gamepad.lists.VxGamepadMotionValueList");
        using L = VxGamepadMotionValueList;
        VxPropertyRegistry::Builder<L>(reg)
            .object<VxGamepad>("gamepad", [](L& l) { return l.gamepad; })
            .readOnly("isSupported", &L::get_isSupported)
            .readOnly("TILT_PITCH", &L::get_TILT_PITCH)
            .readOnly("TILT_ROLL", &L::get_TILT_ROLL)
            .method("get_isSupported", &L::get_isSupported)
            .method("getAxis", &L::getAxis);
        return reg;
    }();
    return r;
}

}  // namespace vexel
