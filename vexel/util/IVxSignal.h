#pragma once

#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxListener.h"

namespace vexel {

template <class Handler>
class IVxSignal;

// A list of listeners of one handler type, told of an event by dispatch.
template <class... Args>
class IVxSignal<void(Args...)> : public RefCounted, public IVxDestroyable {
public:
    using Listener = VxListener<void(Args...)>;

    virtual void dispatch(Args... args) = 0;
    virtual void add(const Listener& listener) = 0;
    virtual void addOnce(const Listener& listener) = 0;
    virtual void remove(const Listener& listener) = 0;
    virtual void removeAll() = 0;
    virtual Bool has(const Listener& listener) const = 0;
};

}  // namespace vexel
