/*
 * Keeps the list of tooltip boxes and puts new ones into a container that is held weakly. A box is
 * found again by comparing owner pointers.
 */
#include "vexel/system/debug/Tooltip.h"

#include "platform/core/Trace.h"

namespace vexel {

void Tooltip::init(platform::Sprite* container) { _container.reset(container); }

Ref<TooltipOverlay> Tooltip::add(platform::Sprite* target, const String& text) {
    auto box = makeRef<TooltipOverlay>(target, text);
    if (platform::Sprite* container = _container.get())
        container->addChild(box);
    else
        VX_TRACE("Tooltip", "add",
                 "no container: Tooltip.init was not called; the box is kept off the display list");
    _tooltips.push_back(box);
    return box;
}

Bool Tooltip::remove(platform::Sprite* target) {
    for (auto it = _tooltips.begin(); it != _tooltips.end(); ++it) {
        if ((*it)->owner == target) {
            // This reference keeps the box alive once its entry is erased, so that destroy can
            // still run on it.
            Ref<TooltipOverlay> box = *it;
            _tooltips.erase(it);
            box->destroy();
            return true;
        }
    }
    return false;
}

}  // namespace vexel
