/*
 * Builds analog bindings for an action and manages the two axis values and the callback that go
 * with them. Each add method wraps its arguments in a binding for one kind of device and passes it
 * to the base class list, which later polls it. When a binding fires, its values land in _x and
 * _y, and the callback can read them through the getters. The registry extends the one of VxAction
 * and repeats the default arguments of the header.
 */
#include "vexel/input/actions/VxActionAnalog.h"

#include "vexel/input/actions/VxActionInputAnalogClickAndDragMouseMotion.h"
#include "vexel/input/actions/VxActionInputAnalogGamepad.h"
#include "vexel/input/actions/VxActionInputAnalogMouseMotion.h"
#include "vexel/input/actions/VxActionInputAnalogMousePosition.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

void VxActionAnalog::update() {
    _x.reset();
    _y.reset();
    // This is the class's own check, so an update also runs the callback when an input fires.
    check();
}

void VxActionAnalog::destroy() {
    // Released before the inputs go. Destroying a std::function while it is executing is not
    // allowed, so when destroy is called from the callback itself, the release waits until it
    // returns.
    releaseCallback(callback);
    VxAction::destroy();
}

// Prints null for an axis without a value, which the getters cannot tell apart from a real 0.
String VxActionAnalog::toString() const {
    auto text = [](const std::optional<Float>& v) { return v ? num::toString(*v) : String("null"); };
    return VxAction::toString() + " x/y:" + text(_x) + "," + text(_y);
}

// A null or already added input changes nothing, and the action is still returned for chaining.
VxActionAnalog& VxActionAnalog::add(const Ref<VxActionInputAnalog>& input) {
    addGenericInput(input);
    return *this;
}

// Each call creates a new binding, so calling twice with equal arguments adds two entries. The
// order of calls matters: when several bindings fire, the one added last supplies x and y.
VxActionAnalog& VxActionAnalog::addGamepad(Int inputID, Int trigger, Int axis, Int gamepadID) {
    addGenericInput(makeRef<VxActionInputAnalogGamepad>(inputID, trigger, axis, gamepadID));
    return *this;
}

// invertY comes before invertX here and in the binding's constructor. Both are Bool, so swapping
// them would compile without complaint.
VxActionAnalog& VxActionAnalog::addMouseMotion(Int trigger, Int axis, Int pixelsPerUnit, Float deadZone,
                                               Bool invertY, Bool invertX) {
    addGenericInput(
        makeRef<VxActionInputAnalogMouseMotion>(trigger, axis, pixelsPerUnit, deadZone, invertY, invertX));
    return *this;
}

// Takes the same settings as addMouseMotion, preceded by the button, which is also the binding's
// first argument.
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
        // The parent's registry is a function-local static, so its address stays valid for as long
        // as this one needs it. The conversion function lets inherited entries work on a
        // VxActionAnalog.
        VxPropertyRegistry reg("vexel.input.actions.VxActionAnalog", &VxAction::staticProperties(),
                               &vxToParent<VxActionAnalog, VxAction>);
        // The values are registered read-only because they come from the inputs. The callback is
        // not registered.
        VxPropertyRegistry::Builder<VxActionAnalog>(reg)
            .readOnly("x", &VxActionAnalog::get_x)
            .readOnly("y", &VxActionAnalog::get_y)
            .method("get_x", &VxActionAnalog::get_x)
            .method("get_y", &VxActionAnalog::get_y)
            .method("add",
                    [](VxActionAnalog& a, Ref<VxActionInputAnalog> input) -> VxActionAnalog& {
                        return a.add(input);
                    })
            .method("addGamepad",
                    [](VxActionAnalog& a, Int inputID, Int trigger, std::optional<Int> axis,
                       std::optional<Int> gamepadID) -> VxActionAnalog& {
                        // Keep these fallbacks equal to the defaults in the header, or a call by
                        // name would bind differently from the same call in C++.
                        return a.addGamepad(inputID, trigger, axis.value_or(AnalogAxisMode::ANY_AXIS),
                                            gamepadID.value_or(VxInputDeviceID::FIRST_ACTIVE));
                    })
            .method("addMouseMotion",
                    [](VxActionAnalog& a, Int trigger, std::optional<Int> axis,
                       std::optional<Int> pixelsPerUnit, std::optional<Float> deadZone,
                       std::optional<Bool> invertY, std::optional<Bool> invertX) -> VxActionAnalog& {
                        // With only a trigger given, this yields any axis, 10 pixels per unit, a
                        // dead zone of 0.1 and no inversion, just as the C++ defaults do.
                        return a.addMouseMotion(trigger, axis.value_or(AnalogAxisMode::ANY_AXIS),
                                                pixelsPerUnit.value_or(10), deadZone.value_or(0.1),
                                                invertY.value_or(false), invertX.value_or(false));
                    })
            .method("addMouseClickAndDragMotion",
                    [](VxActionAnalog& a, Int buttonID, Int trigger, std::optional<Int> axis,
                       std::optional<Int> pixelsPerUnit, std::optional<Float> deadZone,
                       std::optional<Bool> invertY, std::optional<Bool> invertX) -> VxActionAnalog& {
                        return a.addMouseClickAndDragMotion(
                            buttonID, trigger, axis.value_or(AnalogAxisMode::ANY_AXIS),
                            pixelsPerUnit.value_or(10), deadZone.value_or(0.1), invertY.value_or(false),
                            invertX.value_or(false));
                    })
            .method("addMousePosition",
                    [](VxActionAnalog& a, Int trigger, std::optional<Int> axis) -> VxActionAnalog& {
                        return a.addMousePosition(trigger, axis.value_or(AnalogAxisMode::ANY_AXIS));
                    });
        return reg;
    }();
    return r;
}

}  // namespace vexel
