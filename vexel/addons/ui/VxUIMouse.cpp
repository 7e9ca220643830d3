/*
 * Runs the base mouse's update and, while updateGlobalScreenPosition is false, writes back the
 * global screen position held before it, so a position set from outside survives the update.
 */
#include "vexel/addons/ui/VxUIMouse.h"

#include "platform/display/Sprite.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxUIMouse::VxUIMouse(Ref<platform::Sprite> container) : VxMouse(std::move(container)) {}

VxUIMouse::~VxUIMouse() = default;

void VxUIMouse::update() {
    // Has to be read before the base update, which may overwrite both fields.
    const Int keptX = _globalScreenX, keptY = _globalScreenY;
    VxMouse::update();
    if (!updateGlobalScreenPosition) {
        _globalScreenX = keptX;
        _globalScreenY = keptY;
    }
}

const VxPropertyRegistry& VxUIMouse::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxMouse::staticProperties(), &vxToParent<VxUIMouse, VxMouse>);
        VxPropertyRegistry::Builder<VxUIMouse>(reg)
            .field("updateGlobalScreenPosition", &VxUIMouse::updateGlobalScreenPosition)
            .method("update", [](VxUIMouse& m) { m.update(); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
