/*
 * Answers button questions for one state by asking the owning pad on each call, and publishes the
 * same questions as named properties. Single ids go through the pad's status checks, while the
 * whole-pad answers combine its buttons with its connected flag.
 */
#include "vexel/input/gamepad/lists/VxBaseGamepadList.h"

#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

Bool VxBaseGamepadList::get_ANY() const { return gamepad->anyButton(status); }

// A disconnected pad answers false before its buttons are looked at.
Bool VxBaseGamepadList::get_ALL() const {
    if (!gamepad->connected) return false;
    // Empty slots are skipped, so a raw id without a button cannot turn the answer to false.
    for (const Ref<VxGamepadButton>& b : gamepad->buttons)
        if (b && !b->hasState(status)) return false;
    return true;
}

// Not the plain opposite of ANY: a disconnected pad has no button in the state, yet answers false
// here too.
Bool VxBaseGamepadList::get_NONE() const { return gamepad->connected && !gamepad->anyButton(status); }

Bool VxBaseGamepadList::check(Int id) const { return gamepad->checkStatus(id, status); }

Bool VxBaseGamepadList::checkRaw(Int rawID) const { return gamepad->checkStatusRaw(rawID, status); }

const VxPropertyRegistry& VxBaseGamepadList::staticProperties() {
    // Built once, on the first call; subclasses pass this registry on as their parent.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.gamepad.lists.VxBaseGamepadList");
        VxPropertyRegistry::Builder<VxBaseGamepadList>(reg)
            .field("status", &VxBaseGamepadList::status)
            .object<VxGamepad>("gamepad", [](VxBaseGamepadList& l) { return l.gamepad; })
            .readOnly("ANY", &VxBaseGamepadList::get_ANY)
            .readOnly("ALL", &VxBaseGamepadList::get_ALL)
            .readOnly("NONE", &VxBaseGamepadList::get_NONE)
            .method("get_ANY", &VxBaseGamepadList::get_ANY)
            .method("get_ALL", &VxBaseGamepadList::get_ALL)
            .method("get_NONE", &VxBaseGamepadList::get_NONE)
            .method("check", &VxBaseGamepadList::check)
            .method("checkRaw", &VxBaseGamepadList::checkRaw);
        return reg;
    }();
    return r;
}

}  // namespace vexel
