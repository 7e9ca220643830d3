/*
 * Passes resets, updates, focus changes and destruction on to the registered managers in list
 * order. Each loop rereads the size and holds the current manager, so a manager added during a
 * pass is reached in it and one that is replaced stays alive until its call returns.
 */
#include "vexel/system/frontEnds/InputFrontEnd.h"

#include "vexel/util/VxClassName.h"

namespace vexel {

Bool InputFrontEnd::hasClassOf(const IVxInputManager& manager) const {
    const String name = vxShortClassName(typeid(manager));
    for (const auto& m : list) {
        if (!m) continue;
        // Going through a reference to the interface lets typeid report the object's own class
        // instead of the pointer's type.
        const IVxInputManager& other = *m;
        if (vxShortClassName(typeid(other)) == name) return true;
    }
    return false;
}

void InputFrontEnd::reset() {
    for (size_t i = 0; i < list.size(); ++i)
        if (Ref<IVxInputManager> m = list[i]) m->reset();
}

void InputFrontEnd::update() {
    for (size_t i = 0; i < list.size(); ++i)
        if (Ref<IVxInputManager> m = list[i]) m->update();
}

void InputFrontEnd::onFocus() {
    for (size_t i = 0; i < list.size(); ++i)
        if (Ref<IVxInputManager> m = list[i]) m->onFocus();
}

void InputFrontEnd::onFocusLost() {
    for (size_t i = 0; i < list.size(); ++i)
        if (Ref<IVxInputManager> m = list[i]) m->onFocusLost();
}

void InputFrontEnd::onStateSwitch() {
    if (resetOnStateSwitch) reset();
}

void InputFrontEnd::destroy() {
    for (size_t i = 0; i < list.size(); ++i)
        if (Ref<IVxInputManager> m = list[i]) m->destroy();
}

}  // namespace vexel
