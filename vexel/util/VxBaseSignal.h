#pragma once

#include <array>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/util/IVxSignal.h"
#include "vexel/util/VxSignalHandler.h"

namespace vexel {

template <class Handler>
class VxBaseSignal;

// The listener list behind every signal. Listeners are called in the order of their first
// registration; removals asked for during a dispatch wait until it ends, additions are
// reached by the running dispatch. Registration, removal and has() search linearly.
template <class... Args>
class VxBaseSignal<void(Args...)> : public IVxSignal<void(Args...)> {
public:
    using Listener = VxListener<void(Args...)>;
    using Handler = VxSignalHandler<void(Args...)>;

    VxBaseSignal() = default;
    VxBaseSignal(const VxBaseSignal&) = delete;
    VxBaseSignal& operator=(const VxBaseSignal&) = delete;

    // Registrations in the order of registration; no two hold equal listeners.
    std::vector<Ref<Handler>> handlers;
    // Registrations to drop when the running dispatch ends.
    std::vector<Ref<Handler>> pendingRemove;
    // A dispatch of this signal is running.
    Bool processingListeners = false;

    void add(const Listener& listener) override {
        if (listener && !destroyed_) registerListener(listener, false);
    }
    void addOnce(const Listener& listener) override {
        if (listener && !destroyed_) registerListener(listener, true);
    }

    void remove(const Listener& listener) override {
        if (!listener) return;
        size_t i = indexOf(listener);
        if (i == kNone) return;
        if (processingListeners) {
            pendingRemove.push_back(handlers[i]);
            return;
        }
        Ref<Handler> h = std::move(handlers[i]);
        handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(i));
        h->destroy();
        retire(h);
    }

    Bool has(const Listener& listener) const override { return listener && indexOf(listener) != kNone; }

    // Takes effect at once, also during a dispatch: the dispatch calls no further listener.
    void removeAll() override {
        for (Ref<Handler>& h : handlers) h->destroy();
        for (Ref<Handler>& h : handlers) retire(h);
        handlers.clear();
    }

    // Afterwards the signal holds nothing; adding to it or dispatching it does nothing.
    void destroy() override {
        removeAll();
        std::vector<Ref<Handler>>().swap(handlers);
        std::vector<Ref<Handler>>().swap(pendingRemove);
        for (Ref<Handler>& h : spare_) h = nullptr;
        spareCount_ = 0;
        destroyed_ = true;
    }

    // Registers the listener unless it already is; a registration with the other once-flag
    // is an error and stays as it was.
    Ref<Handler> registerListener(const Listener& listener, Bool dispatchOnce = false) {
        size_t i = indexOf(listener);
        if (i != kNone) {
            if (handlers[i]->dispatchOnce != dispatchOnce)
                throw Error(
                    "You cannot addOnce() then add() the same listener without removing the relationship "
                    "first.");
            return handlers[i];
        }
        Ref<Handler> h;
        if (spareCount_ > 0) {
            h = std::move(spare_[--spareCount_]);
            h->listener = listener;
            h->dispatchOnce = dispatchOnce;
        } else {
            h = makeRef<Handler>(listener, dispatchOnce);
        }
        handlers.push_back(h);
        return h;
    }

    // The registration of the listener, or null.
    Handler* getHandler(const Listener& listener) const {
        size_t i = indexOf(listener);
        return i == kNone ? nullptr : handlers[i].get();
    }

    // Calls every registration, reaching those added meanwhile. However it ends (a listener
    // may throw), the removals asked for during it are carried out before it returns, so no
    // removed listener is called again. A dispatch started by a listener runs in full and
    // carries out the removals pending at its end.
    void dispatch(Args... args) override {
        // A listener may drop the last reference to this signal. A signal no handle holds (one
        // on the stack or inside another object) is not kept: the handle would free it.
        Ref<VxBaseSignal> keepAlive(this->refCount() > 0 ? this : nullptr);
        processingListeners = true;
        struct End {
            VxBaseSignal* signal;
            ~End() { signal->endDispatch(); }
        } end{this};
        for (size_t i = 0; i < handlers.size(); ++i) {
            Ref<Handler> h = handlers[i];
            // Destroying the registration during the call leaves the running closure alive.
            h->listener.callKeepingAlive(args...);
            if (h->dispatchOnce) remove(h->listener);
        }
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    // Removed registrations kept for reuse, so that adding and removing in steady state
    // allocates nothing.
    static constexpr size_t kSpare = 8;

    size_t indexOf(const Listener& listener) const {
        for (size_t i = 0; i < handlers.size(); ++i)
            if (handlers[i]->listener == listener) return i;
        return kNone;
    }

    // Keeps a destroyed registration that nobody else holds.
    void retire(Ref<Handler>& h) noexcept {
        if (h && h->refCount() == 1 && !h->listener && spareCount_ < kSpare)
            spare_[spareCount_++] = std::move(h);
    }

    void endDispatch() noexcept {
        processingListeners = false;
        for (size_t i = 0; i < pendingRemove.size(); ++i) {
            const Listener listener = pendingRemove[i]->listener;
            remove(listener);
        }
        for (Ref<Handler>& h : pendingRemove) retire(h);
        pendingRemove.clear();
    }

    std::array<Ref<Handler>, kSpare> spare_;
    size_t spareCount_ = 0;
    Bool destroyed_ = false;
};

}  // namespace vexel
