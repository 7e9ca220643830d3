#pragma once

#include <functional>

#include "vexel/input/IVxInput.h"
#include "vexel/input/actions/VxAction.h"
#include "vexel/input/actions/VxActionInputDigital.h"
#include "vexel/input/actions/VxActionInputDigitalIVxInput.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// An on/off action. Its callback runs on every check that answers true.
class VxActionDigital : public VxAction {
public:
    VX_PROPERTIES(VxActionDigital)

    using Callback = std::function<void(VxActionDigital&)>;

    explicit VxActionDigital(const String& name = "", Callback callback = nullptr)
        : VxAction(VxInputType::DIGITAL, name), callback(std::move(callback)) {}

    Callback callback;

    Bool check() final { return checkAndCall(*this, callback); }
    void destroy() override;

    // Each appends the input and answers the action, so calls can be chained.
    VxActionDigital& add(const Ref<VxActionInputDigital>& input);
    VxActionDigital& addKey(Int key, Int trigger);
    VxActionDigital& addGamepad(Int inputID, Int trigger, Int gamepadID = VxInputDeviceID::FIRST_ACTIVE);
    VxActionDigital& addMouse(Int buttonID, Int trigger);
    VxActionDigital& addMouseWheel(Bool positive, Int trigger);
    template <class T>
    VxActionDigital& addInput(const Ref<T>& input, Int trigger) {
        if (input) addGenericInput(makeRef<VxActionInputDigitalIVxInput>(input, trigger));
        return *this;
    }
};

}  // namespace vexel
