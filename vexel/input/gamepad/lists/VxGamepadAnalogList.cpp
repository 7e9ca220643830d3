/*
 * Publishes the three analog sub-lists of a pad under their property names. They are registered as
 * objects, so a lookup goes on into the sub-list's own registry.
 */
#include "vexel/input/gamepad/lists/VxGamepadAnalogList.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

const VxPropertyRegistry& VxGamepadAnalogList::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.gamepad.lists.VxGamepadAnalogList");
        // The getters return addresses of members, so the pointers are valid only as long as the
        // list itself.
        VxPropertyRegistry::Builder<VxGamepadAnalogList>(reg)
            .object<VxGamepadAnalogValueList>("value", [](VxGamepadAnalogList& l) { return &l.value; })
            .object<VxGamepadAnalogStateList>("justMoved",
                                              [](VxGamepadAnalogList& l) { return &l.justMoved; })
            .object<VxGamepadAnalogStateList>("justReleased",
                                              [](VxGamepadAnalogList& l) { return &l.justReleased; });
        return reg;
    }();
    return r;
}

}  // namespace vexel
