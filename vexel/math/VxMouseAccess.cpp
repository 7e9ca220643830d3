// The math helpers read the mouse through here, so their headers need not include the facade.
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxAngle.h"
#include "vexel/math/VxMath.h"

namespace vexel {

const VxPointer* currentMousePointer() { return VxG::mouse.get(); }

void VxMath::mouseScreen(Float& x, Float& y) {
    const VxPointer* m = currentMousePointer();
    x = m ? m->screenX : 0;
    y = m ? m->screenY : 0;
}

void VxMath::mouseWorld(Float& x, Float& y) {
    const VxPointer* m = currentMousePointer();
    x = m ? m->x : 0;
    y = m ? m->y : 0;
}

void VxAngle::mouseScreenPosition(Float& x, Float& y) { VxMath::mouseScreen(x, y); }

}  // namespace vexel
