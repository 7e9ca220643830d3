#pragma once

#include "vexel/input/IVxInput.h"
#include "vexel/input/actions/VxActionInputDigital.h"

namespace vexel {

// Any object with the four input-state properties (a key, a button widget). The binding
// does not own it and does not keep it alive: once the object is gone it reads as released.
class VxActionInputDigitalIVxInput : public VxActionInputDigital {
public:
    template <class T>
    requires std::is_base_of_v<IVxInput, T> && std::is_base_of_v<RefCounted, T> VxActionInputDigitalIVxInput(
        const Ref<T>& object, Int trigger)
        : VxActionInputDigital(VxInputDevice::IVXINPUT_OBJECT, 0, trigger),
          holder_(static_cast<RefCounted*>(object.get())),
          input_(object.get()) {}

    // The wrapped object, or null once it is gone or the binding is destroyed.
    IVxInput* get_input() const { return holder_.expired() ? nullptr : input_; }

    Bool check(VxAction& action) override;
    // Also lets go of the object (which is not destroyed).
    void destroy() override;

private:
    WeakRef<RefCounted> holder_;
    IVxInput* input_;
};

}  // namespace vexel
