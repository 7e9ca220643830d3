#pragma once

#include <cstddef>

#include "vexel/VxTypes.h"
#include "vexel/util/VxBaseSignal.h"

namespace vexel {

// Signals by the number of values they pass on.
class VxSignal0 : public VxBaseSignal<void()> {};
template <class T1>
class VxSignal1 : public VxBaseSignal<void(T1)> {};
template <class T1, class T2>
class VxSignal2 : public VxBaseSignal<void(T1, T2)> {};
template <class T1, class T2, class T3>
class VxSignal3 : public VxBaseSignal<void(T1, T2, T3)> {};
template <class T1, class T2, class T3, class T4>
class VxSignal4 : public VxBaseSignal<void(T1, T2, T3, T4)> {};

namespace detail {
template <class... Args>
struct SignalClass;
template <>
struct SignalClass<> {
    using type = VxSignal0;
};
template <class T1>
struct SignalClass<T1> {
    using type = VxSignal1<T1>;
};
template <class T1, class T2>
struct SignalClass<T1, T2> {
    using type = VxSignal2<T1, T2>;
};
template <class T1, class T2, class T3>
struct SignalClass<T1, T2, T3> {
    using type = VxSignal3<T1, T2, T3>;
};
template <class T1, class T2, class T3, class T4>
struct SignalClass<T1, T2, T3, T4> {
    using type = VxSignal4<T1, T2, T3, T4>;
};
}  // namespace detail

template <class Handler>
class VxTypedSignal;

// The signal type that declarations use: a handle on a shared signal object (copies share
// it). A default-constructed one creates the signal of its handler type; one made from
// nullptr holds none, and its operations then do nothing. Destroy the signal itself through
// get() (for example with VxDestroyUtil).
template <class... Args>
class VxTypedSignal<void(Args...)> {
    static_assert(sizeof...(Args) <= 4, "a signal passes on at most four values");

public:
    using Listener = VxListener<void(Args...)>;
    using Signal = IVxSignal<void(Args...)>;
    using Concrete = typename detail::SignalClass<Args...>::type;

    VxTypedSignal() : signal_(makeRef<Concrete>()) {}
    VxTypedSignal(std::nullptr_t) {}
    explicit VxTypedSignal(Ref<Signal> signal) : signal_(std::move(signal)) {}

    explicit operator bool() const { return static_cast<bool>(signal_); }
    Signal* get() const { return signal_.get(); }
    const Ref<Signal>& ref() const { return signal_; }

    void add(const Listener& listener) const {
        if (signal_) signal_->add(listener);
    }
    void addOnce(const Listener& listener) const {
        if (signal_) signal_->addOnce(listener);
    }
    void remove(const Listener& listener) const {
        if (signal_) signal_->remove(listener);
    }
    Bool has(const Listener& listener) const { return signal_ && signal_->has(listener); }
    void removeAll() const {
        if (signal_) signal_->removeAll();
    }

    // Methods bound to an object: add(this, &Game::onResize).
    template <class O, class M>
    void add(O&& object, M method) const {
        add(Listener(std::forward<O>(object), method));
    }
    template <class O, class M>
    void addOnce(O&& object, M method) const {
        addOnce(Listener(std::forward<O>(object), method));
    }
    template <class O, class M>
    void remove(O&& object, M method) const {
        remove(Listener(std::forward<O>(object), method));
    }
    template <class O, class M>
    Bool has(O&& object, M method) const {
        return has(Listener(std::forward<O>(object), method));
    }

    // The signal's dispatch as a listener value (it can itself be added to another signal).
    Listener get_dispatch() const {
        return signal_ ? Listener(signal_.get(), &Signal::dispatch) : Listener();
    }
    void dispatch(Args... args) const {
        if (signal_) signal_->dispatch(args...);
    }

private:
    Ref<Signal> signal_;
};

// The signal without values.
using VxSignal = VxTypedSignal<void()>;

}  // namespace vexel
