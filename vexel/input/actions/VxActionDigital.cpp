/*
 * Creates the bindings of an on/off action and exposes them by name. Each add method makes a
 * binding for one device and hands it to the base class, which polls the list once per tick and
 * decides whether the action fires. The add methods return the action even when nothing was added.
 */
#include "vexel/input/actions/VxActionDigital.h"

#include "vexel/input/actions/VxActionInputDigitalGamepad.h"
#include "vexel/input/actions/VxActionInputDigitalKeyboard.h"
#include "vexel/input/actions/VxActionInputDigitalMouse.h"
#include "vexel/input/actions/VxActionInputDigitalMouseWheel.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

void VxActionDigital::destroy() {
    // Must precede the base call, and may only mark the callback for dropping if it is the one
    // calling destroy.
    releaseCallback(callback);
    VxAction::destroy();
}

VxActionDigital& VxActionDigital::add(const Ref<VxActionInputDigital>& input) {
    addGenericInput(input);
    return *this;
}

// A new binding is made per call, so the base class's duplicate test, which compares objects, does
// not merge repeated keys.
VxActionDigital& VxActionDigital::addKey(Int key, Int trigger) {
    addGenericInput(makeRef<VxActionInputDigitalKeyboard>(key, trigger));
    return *this;
}

VxActionDigital& VxActionDigital::addGamepad(Int inputID, Int trigger, Int gamepadID) {
    addGenericInput(makeRef<VxActionInputDigitalGamepad>(inputID, trigger, gamepadID));
    return *this;
}

VxActionDigital& VxActionDigital::addMouse(Int buttonID, Int trigger) {
    addGenericInput(makeRef<VxActionInputDigitalMouse>(buttonID, trigger));
    return *this;
}

VxActionDigital& VxActionDigital::addMouseWheel(Bool positive, Int trigger) {
    addGenericInput(makeRef<VxActionInputDigitalMouseWheel>(positive, trigger));
    return *this;
}

const VxPropertyRegistry& VxActionDigital::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.actions.VxActionDigital", &VxAction::staticProperties(),
                               &vxToParent<VxActionDigital, VxAction>);
        using A = VxActionDigital;
        // Methods whose arguments are all required are registered directly. addInput is a
        // template, so its lambda fixes the type to VxInput.
        VxPropertyRegistry::Builder<A>(reg)
            .method("add",
                    [](A& a, Ref<VxActionInput> input) -> A& {
                        // The parameter is the general input type, so the kind is tested at run
                        // time. An analog or null input is skipped and the action is returned
                        // unchanged.
                        if (input && input->type == VxInputType::DIGITAL) a.addGenericInput(input);
                        return a;
                    })
            .method("addKey", &A::addKey)
            .method("addGamepad",
                    [](A& a, Int inputID, Int trigger, std::optional<Int> gamepadID) -> A& {
                        return a.addGamepad(inputID, trigger,
                                            gamepadID.value_or(VxInputDeviceID::FIRST_ACTIVE));
                    })
            .method("addMouse", &A::addMouse)
            .method("addMouseWheel", &A::addMouseWheel)
            .method("addInput",
                    [](A& a, Ref<VxInput> input, Int trigger) -> A& { return a.addInput(input, trigger); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
