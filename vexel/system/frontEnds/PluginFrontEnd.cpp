/*
 * Runs the engine's global plugins, with list order deciding who goes first. The constructor fills
 * the list with the two global managers, and update and draw then walk it by index, holding each
 * plugin so that one removed during its own call survives until that call returns.
 */
#include "vexel/system/frontEnds/PluginFrontEnd.h"

#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/VxTweenManager.h"
#include "vexel/util/VxClassName.h"
#include "vexel/util/VxTimer.h"
#include "vexel/util/VxTimerManager.h"

namespace vexel {

PluginFrontEnd::PluginFrontEnd() {
    VxTimer::globalManager = makeRef<VxTimerManager>();
    add(VxTimer::globalManager);
    VxTween::globalManager = makeRef<VxTweenManager>();
    add(VxTween::globalManager);
}

Bool PluginFrontEnd::hasClassOf(const VxBasic& plugin) const {
    const String name = vxShortClassName(typeid(plugin));
    for (const auto& p : list) {
        if (!p) continue;
        const VxBasic& other = *p;
        if (vxShortClassName(typeid(other)) == name) return true;
    }
    return false;
}

Ref<VxBasic> PluginFrontEnd::remove(const Ref<VxBasic>& plugin) {
    // Walking backwards keeps an erase from shifting entries that are still to be checked, so
    // adjacent duplicates both go.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == plugin) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return plugin;
}

void PluginFrontEnd::update(Float elapsed) {
    for (size_t i = 0; i < list.size(); ++i) {
        Ref<VxBasic> p = list[i];
        if (p && p->exists && p->active) p->update(elapsed);
    }
}

void PluginFrontEnd::draw() {
    for (size_t i = 0; i < list.size(); ++i) {
        Ref<VxBasic> p = list[i];
        if (p && p->exists && p->visible) p->draw();
    }
}

}  // namespace vexel
