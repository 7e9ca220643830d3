#pragma once

#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/input/IVxInputManager.h"

namespace vexel {

// The registry of input managers (keyboard, mouse, touch, gamepads, input actions), in
// registration order, which is their update order.
class InputFrontEnd : public RefCounted {
public:
    std::vector<Ref<IVxInputManager>> list;
    Bool resetOnStateSwitch = true;

    // Registers the manager unless one of the same class (by short class name) is
    // registered; returns the manager given either way.
    template <class M>
    Ref<M> add(const Ref<M>& manager) {
        if (manager && !hasClassOf(*manager)) list.push_back(manager);
        return manager;
    }
    // Puts the new manager in the old one's place; null (and nothing changes) when the
    // old one is not registered.
    template <class M>
    Ref<M> replace(IVxInputManager* oldManager, const Ref<M>& newManager) {
        for (auto& entry : list) {
            if (entry.get() != oldManager) continue;
            entry = newManager;
            return newManager;
        }
        return nullptr;
    }
    void reset();
    void update();
    void onFocus();
    void onFocusLost();
    void onStateSwitch();
    // Destroys every manager; the list keeps its entries.
    void destroy();

private:
    Bool hasClassOf(const IVxInputManager& manager) const;
};

}  // namespace vexel
