#include "vexel/system/frontEnds/VCRFrontEnd.h"

#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"

namespace vexel {

void VCRFrontEnd::pause() {
    if (paused) return;
    if (VxG::mouse && !VxG::mouse->useSystemCursor) VxG::mouse->showSystemCursor();
    paused = true;
}

void VCRFrontEnd::resume() {
    if (!paused) return;
    if (VxG::mouse && !VxG::mouse->useSystemCursor) VxG::mouse->hideSystemCursor();
    paused = false;
}

}  // namespace vexel
