#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/RefCounted.h"

namespace platform {

// Listener lists by event type. A listener is identified by the id that add returns, or
// by the owner object it was registered with; adding the same owner twice for one type
// replaces nothing and adds nothing (as the platform's one-listener-per-function rule).
// Listeners added during a dispatch are not called by it; removed ones are not called
// after their removal.
class EventDispatcher : public RefCounted {
public:
    using Listener = std::function<void(Event&)>;
    using ListenerId = uint64_t;

    EventDispatcher() = default;
    ~EventDispatcher() override = default;

    ListenerId addEventListener(std::string_view type, Listener listener, int priority = 0,
                                const void* owner = nullptr);
    void removeEventListener(ListenerId id);
    // Removes the listener of this type registered with this owner.
    void removeEventListener(std::string_view type, const void* owner);
    // Removes every listener; the list keeps its room.
    void removeAllEventListeners();
    bool hasEventListener(std::string_view type) const;
    // Delivers the event to the listeners of its type; returns true when any was called.
    virtual bool dispatchEvent(Event& event);
    // Convenience for plain events.
    bool dispatch(std::string_view type);

private:
    struct Entry {
        std::string type;
        Listener fn;
        int priority;
        const void* owner;
        ListenerId id;
        bool removed;
    };
    std::vector<Entry> entries_;
    ListenerId nextId_ = 1;
    int dispatching_ = 0;
    bool dirty_ = false;
    void compact();
};

}  // namespace platform
