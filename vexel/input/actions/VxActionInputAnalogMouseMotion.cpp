/*
 * Turns successive mouse positions into scaled movement. update reads the position,
 * updateXYPosition takes the difference from the last one and passes it to the virtual
 * updateValues, where a subclass can still hold it back.
 */
#include "vexel/input/actions/VxActionInputAnalogMouseMotion.h"

#include <cmath>

#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

void VxActionInputAnalogMouseMotion::update() {
    if (const VxMouse* mouse = VxG::mouse.get())
        updateXYPosition(mouse->x, mouse->y);
    else
        updateXYPosition(0, 0);
}

void VxActionInputAnalogMouseMotion::updateXYPosition(Float px, Float py) {
    Float dx = px - lastX;
    Float dy = py - lastY;
    // The raw position is kept; inversion and scaling apply to the difference only.
    lastX = px;
    lastY = py;
    if (invertX) dx = -dx;
    if (invertY) dy = -dy;
    dx /= pixelsPerUnit;
    dy /= pixelsPerUnit;
    // The dead zone is compared in units, after scaling: with 10 pixels per unit and a dead zone
    // of 0.1, half a pixel gives 0.05 and becomes 0, while 25 pixels give 2.5.
    if (deadZone > std::fabs(dx)) dx = 0;
    if (deadZone > std::fabs(dy)) dy = 0;
    updateValues(dx, dy);
}

const VxPropertyRegistry& VxActionInputAnalogMouseMotion::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.actions.VxActionInputAnalogMouseMotion",
                               &VxActionInputAnalog::staticProperties(),
                               &vxToParent<VxActionInputAnalogMouseMotion, VxActionInputAnalog>);
        using M = VxActionInputAnalogMouseMotion;
        VxPropertyRegistry::Builder<M>(reg)
            .field("lastX", &M::lastX)
            .field("lastY", &M::lastY)
            .field("pixelsPerUnit", &M::pixelsPerUnit)
            .field("deadZone", &M::deadZone)
            .field("invertX", &M::invertX)
            .field("invertY", &M::invertY);
        return reg;
    }();
    return r;
}

}  // namespace vexel
