#pragma once

#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxListener.h"

namespace vexel {

template <class Handler>
class VxSignalHandler;

// One registration of a listener with a signal.
template <class... Args>
class VxSignalHandler<void(Args...)> : public RefCounted, public IVxDestroyable {
public:
    using Listener = VxListener<void(Args...)>;

    VxSignalHandler(Listener listener_, Bool dispatchOnce_)
        : listener(std::move(listener_)), dispatchOnce(dispatchOnce_) {}

    // Null once destroyed.
    Listener listener;
    // Drop the registration after its first call.
    Bool dispatchOnce = false;

    void destroy() override { listener = nullptr; }
};

}  // namespace vexel
