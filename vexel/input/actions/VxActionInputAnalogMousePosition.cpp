/*
 * Reports where the mouse is and, unlike the base, treats an axis as moved when its value differs
 * from the previous one, not when it is off zero.
 */
#include "vexel/input/actions/VxActionInputAnalogMousePosition.h"

#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"

namespace vexel {

void VxActionInputAnalogMousePosition::update() {
    if (const VxMouse* mouse = VxG::mouse.get())
        updateValues(mouse->x, mouse->y);
    else
        updateValues(0, 0);
}

void VxActionInputAnalogMousePosition::updateValues(Float newX, Float newY) {
    // NaN on either side counts as a change.
    if (!(newX == x))
        xMoved.press();
    else
        xMoved.release();
    if (!(newY == y))
        yMoved.press();
    else
        yMoved.release();
    // Stored after the comparisons, which need the previous values.
    x = newX;
    y = newY;
}

}  // namespace vexel
