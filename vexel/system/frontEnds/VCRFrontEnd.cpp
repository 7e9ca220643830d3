#include "vexel/system/frontEnds/VCRFrontEnd.h"

#include "platform/app/Mouse.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"

namespace vexel {

void VCRFrontEnd::pause() {
    if (paused) return;
    // The engine's own cursor stops with the game; the system's stands in for it.
    if (!VxG::mouse || !VxG::mouse->useSystemCursor) platform::Mouse::show();
    paused = true;
}

void VCRFrontEnd::resume() {
    if (!paused) return;
    if (!VxG::mouse || !VxG::mouse->useSystemCursor) platform::Mouse::hide();
    paused = false;
}

}  // namespace vexel
