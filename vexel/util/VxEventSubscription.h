#pragma once

#include <string_view>
#include <utility>

#include "platform/core/EventDispatcher.h"
#include "vexel/VxTypes.h"

namespace vexel {

// One listener on a platform event dispatcher (the stage, for instance), removed when the
// subscription is reset, reassigned or destroyed. The owner of the listener holds the
// subscription, so the listener never outlives what it calls. The dispatcher is not kept
// alive: a subscription whose dispatcher is gone removes nothing.
class VxEventSubscription {
public:
    VxEventSubscription() = default;
    VxEventSubscription(platform::EventDispatcher& target, std::string_view type,
                        platform::EventDispatcher::Listener listener, int priority = 0)
        : target_(&target), id_(target.addEventListener(type, std::move(listener), priority)) {}
    ~VxEventSubscription() { reset(); }

    VxEventSubscription(const VxEventSubscription&) = delete;
    VxEventSubscription& operator=(const VxEventSubscription&) = delete;
    VxEventSubscription(VxEventSubscription&& o) noexcept : target_(std::move(o.target_)), id_(o.id_) {
        o.id_ = 0;
        o.target_.reset();
    }
    VxEventSubscription& operator=(VxEventSubscription&& o) noexcept {
        if (this != &o) {
            reset();
            target_ = o.target_;
            id_ = o.id_;
            o.target_.reset();
            o.id_ = 0;
        }
        return *this;
    }

    // Removes the listener now.
    void reset() {
        if (id_ != 0)
            if (platform::EventDispatcher* t = target_.get()) t->removeEventListener(id_);
        target_.reset();
        id_ = 0;
    }
    // Whether a listener is registered on a dispatcher that still exists.
    explicit operator bool() const { return id_ != 0 && target_.get() != nullptr; }

private:
    WeakRef<platform::EventDispatcher> target_;
    platform::EventDispatcher::ListenerId id_ = 0;
};

}  // namespace vexel
