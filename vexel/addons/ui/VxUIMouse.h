#pragma once

#include "vexel/input/mouse/VxMouse.h"

namespace vexel {

// The engine mouse the widget cursor installs: while updateGlobalScreenPosition is false
// its global screen position stays where the cursor put it instead of following the
// platform pointer, so buttons see the emulated press on the marked widget.
class VxUIMouse : public VxMouse {
    VX_CLASS_NAME(VxUIMouse, "vexel.addons.ui.VxUIMouse");
    VX_PROPERTIES(VxUIMouse)

public:
    explicit VxUIMouse(Ref<platform::Sprite> cursorContainer);
    ~VxUIMouse() override;

    Bool updateGlobalScreenPosition = true;

    // The mouse's update; with updateGlobalScreenPosition off the global screen position
    // is put back afterwards (the derived positions keep what the update computed).
    void update() override;
};

}  // namespace vexel
