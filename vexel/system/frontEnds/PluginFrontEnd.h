#pragma once

#include <vector>

#include "vexel/VxBasic.h"

namespace vexel {

// Engine objects updated and drawn every frame outside any state. Created by VxG.init; it
// makes the global timer manager and then the global tween manager, so timers advance
// before tweens in each step.
class PluginFrontEnd : public RefCounted {
public:
    PluginFrontEnd();

    std::vector<Ref<VxBasic>> list;

    // Appends the plugin unless one of the same class (by short class name) is listed;
    // returns the plugin given either way.
    template <class P>
    Ref<P> add(const Ref<P>& plugin) {
        if (plugin && !hasClassOf(*plugin)) list.push_back(plugin);
        return plugin;
    }
    // The first plugin that is a C (subclasses count), or null.
    template <class C>
    C* get() const {
        for (const auto& p : list)
            if (C* c = dynamic_cast<C*>(p.get())) return c;
        return nullptr;
    }
    // Removes every occurrence of that very object.
    Ref<VxBasic> remove(const Ref<VxBasic>& plugin);
    // Removes every plugin that is a C; whether anything was removed.
    template <class C>
    Bool removeType() {
        Bool removed = false;
        for (size_t i = list.size(); i-- > 0;) {
            if (!dynamic_cast<C*>(list[i].get())) continue;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
        return removed;
    }
    // Each plugin that exists and is active (visible), in list order; plugins added
    // meanwhile are reached.
    void update(Float elapsed);
    void draw();

private:
    Bool hasClassOf(const VxBasic& plugin) const;
};

}  // namespace vexel
