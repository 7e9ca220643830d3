#include "vexel/input/actions/VxActionAnalog.h"

#include "vexel/input/actions/VxActionInputAnalogClickAndDragMouseMotion.h"
#include "vexel/input/actions/VxActionInputAnalogGamepad.h"
#include "vexel/input/actions/VxActionInputAnalogMouseMotion.h"
#include "vexel/input/actions/VxActionInputAnalogMousePosition.h"

namespace vexel {

void VxActionAnalog::update() {
    _x.reset();
    _y.reset();
    check();
}

void VxActionAnalog::destroy() {
    releaseCallback(callback);
    VxAction::destroy();
}

String VxActionAnalog::toString() const {
    auto text = [](const std::optional<Float>& v) { return v ? num::toString(*v) : String("null"); };
    return VxAction::toString() + " x/y:" + text(_x) + "," + text(_y);
}

VxActionAnalog& VxActionAnalog::add(const Ref<VxActionInputAnalog>& input) {
    addGenericInput(input);
    return *this;
}

VxActionAnalog& VxActionAnalog::addGamepad(Int inputID, Int trigger, Int axis, Int gamepadID) {
    addGenericInput(makeRef<VxActionInputAnalogGamepad>(inputID, trigger, axis, gamepadID));
    return *this;
}

VxActionAnalog& VxActionAnalog::addMouseMotion(Int trigger, Int axis, Int pixelsPerUnit, Float deadZone,
                                               Bool invertY, Bool invertX) {
    addGenericInput(
        makeRef<VxActionInputAnalogMouseMotion>(trigger, axis, pixelsPerUnit, deadZone, invertY, invertX));
    return *this;
}

VxActionAnalog& VxActionAnalog::addMouseClickAndDragMotion(Int buttonID, Int trigger, Int axis,
                                                           Int pixelsPerUnit, Float deadZone, Bool invertY,
                                                           Bool invertX) {
    addGenericInput(makeRef<VxActionInputAnalogClickAndDragMouseMotion>(
        buttonID, trigger, axis, pixelsPerUnit, deadZone, invertY, invertX));
    return *this;
}

VxActionAnalog& VxActionAnalog::addMousePosition(Int trigger, Int axis) {
    addGenericInput(makeRef<VxActionInputAnalogMousePosition>(trigger, axis));
    return *this;
}

const VxPropertyRegistry& VxActionAnalog::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.actions.VxActionAnalog", &VxAction::staticProperties(),
                               &vxToParent<VxActionAnalog, VxAction>);
        VxPropertyRegistry::Builder<VxActionAnalog>(reg)
            .readOnly("x", &VxActionAnalog::get_x)
            .readOnly("y", &VxActionAnalog::get_y);
        return reg;
    }();
    return r;
}

}  // namespace vexel
