#pragma once

#include <vector>

#include "platform/display/Sprite.h"
#include "vexel/VxTypes.h"
#include "vexel/system/debug/TooltipOverlay.h"

namespace vexel {

// The registry of the debugger's tooltips: the boxes it made and the container that holds
// them.
class Tooltip {
public:
    // Must come before add.
    static void init(platform::Sprite* container);
    // A new hidden box for the target, the container's last child.
    static Ref<TooltipOverlay> add(platform::Sprite* target, const String& text);
    // Destroys the first box of the target (it stays, empty, in the container); false when
    // the target has none.
    static Bool remove(platform::Sprite* target);

    static const std::vector<Ref<TooltipOverlay>>& get_tooltips() { return _tooltips; }
    static platform::Sprite* get_container() { return _container.get(); }

private:
    static inline std::vector<Ref<TooltipOverlay>> _tooltips;
    static inline WeakRef<platform::Sprite> _container;
};

}  // namespace vexel
