#include "vexel/input/gamepad/lists/VxBaseGamepadList.h"

#include "vexel/input/gamepad/VxGamepad.h"

namespace vexel {

Bool VxBaseGamepadList::get_ANY() const { return gamepad->anyButton(status); }

Bool VxBaseGamepadList::get_ALL() const {
    if (!gamepad->connected) return false;
    for (const Ref<VxGamepadButton>& b : gamepad->buttons)
        if (b && !b->hasState(status)) return false;
    return true;
}

Bool VxBaseGamepadList::get_NONE() const { return gamepad->connected && !gamepad->anyButton(status); }

Bool VxBaseGamepadList::check(Int id) const { return gamepad->checkStatus(id, status); }

Bool VxBaseGamepadList::checkRaw(Int rawID) const { return gamepad->checkStatusRaw(rawID, status); }

}  // namespace vexel
