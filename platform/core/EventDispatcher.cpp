/*
 * Keeps all listeners in one vector ordered by priority and calls those whose type equals the
 * event's. Removal only marks an entry, and compact() erases the marked ones once dispatching_ is
 * back at zero, so removing from inside a listener never shifts a running loop. Insertion does
 * take place during a dispatch, so dispatchEvent has to find its position again after such a call.
 */
#include "platform/core/EventDispatcher.h"

#include <algorithm>

namespace platform {

EventDispatcher::ListenerId EventDispatcher::addEventListener(std::string_view type, Listener listener,
                                                              int priority, const void* owner) {
    // Only a non-null owner is checked for duplicates. On a hit the new listener and priority are
    // dropped and the existing id is returned.
    if (owner) {
        for (const Entry& e : entries_)
            if (!e.removed && e.owner == owner && e.type == type) return e.id;
    }
    ListenerId id = nextId_++;
    // Higher priority first; equal priorities in order of registration.
    auto at =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.priority < priority; });
    size_t index = static_cast<size_t>(at - entries_.begin());
    entries_.insert(at, Entry{std::string(type), std::move(listener), priority, owner, id, false});
    (void)index;
    return id;
}

void EventDispatcher::removeEventListener(ListenerId id) {
    for (Entry& e : entries_) {
        if (e.id == id && !e.removed) {
            e.removed = true;
            dirty_ = true;
        }
    }
    if (dispatching_ == 0) compact();
}

// A null owner matches every listener of this type that was added without one.
void EventDispatcher::removeEventListener(std::string_view type, const void* owner) {
    for (Entry& e : entries_) {
        if (!e.removed && e.owner == owner && e.type == type) {
            e.removed = true;
            dirty_ = true;
        }
    }
    if (dispatching_ == 0) compact();
}

void EventDispatcher::removeAllEventListeners() {
    for (Entry& e : entries_) e.removed = true;
    dirty_ = !entries_.empty();
    if (dispatching_ == 0) compact();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    for (const Entry& e : entries_)
        if (!e.removed && e.type == type) return true;
    return false;
}

void EventDispatcher::compact() {
    if (!dirty_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
    dirty_ = false;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    if (!event.target) event.target = this;
    event.currentTarget = this;
    event.stopped = false;
    // Keep this dispatcher alive while its listeners run (one may drop the last handle).
    Ref<EventDispatcher> keep(this);
    bool any = false;
    ++dispatching_;
    // Being a destructor, this also runs when a listener throws. It is declared after keep, so it
    // is destroyed first and compacts while the dispatcher is still alive.
    struct Guard {
        EventDispatcher* self;
        ~Guard() {
            if (--self->dispatching_ == 0) self->compact();
        }
    } guard{this};
    // Entries inserted during the dispatch are skipped by id: only ids below the limit run.
    ListenerId limit = nextId_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed || entries_[i].id >= limit || entries_[i].type != event.type) continue;
        // Copy: the listener may add listeners and so move the vector.
        Listener fn = entries_[i].fn;
        ListenerId id = entries_[i].id;
        any = true;
        fn(event);
        if (event.stopped) break;
        // Find our place again if an insertion shifted it.
        if (i >= entries_.size() || entries_[i].id != id) {
            // The entry is still there, because nothing is erased while dispatching_ is above
            // zero. Example: the listener at index 0 adds one of higher priority and moves to
            // index 1; without this search, the next step would call it again.
            for (size_t j = 0; j < entries_.size(); ++j)
                if (entries_[j].id == id) {
                    i = j;
                    break;
                }
        }
    }
    return any;
}

bool EventDispatcher::dispatch(std::string_view type) {
    Event e{std::string(type)};
    return dispatchEvent(e);
}

}  // namespace platform
