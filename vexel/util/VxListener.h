#pragma once

#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "vexel/VxTypes.h"

namespace vexel {

template <class Handler>
class VxListener;

// A function value that signals can register and find again. Its identity is what the
// function is, not where the value lives:
// - a method bound to an object equals the same method bound to the same object, however
//   often the pair is taken (so `remove(VxListener(this, &C::onX))` finds the registration);
// - a plain function (a function pointer) equals itself;
// - a closure (any lambda, std::function) gets its own key when it becomes a listener, and
//   every copy of that listener value keeps the key.
// Copying a listener never allocates; making one from a closure allocates once.
// A bound listener does not keep its object alive: remove it before the object goes.
template <class... Args>
class VxListener<void(Args...)> {
public:
    VxListener() = default;
    VxListener(std::nullptr_t) {}

    // A null function pointer gives a null listener.
    VxListener(void (*function)(Args...)) {
        if (!function) return;
        storeMethod(function);
        invoke_ = &callFunction;
    }

    template <class C, class O>
    requires std::is_convertible_v<O*, C*> VxListener(O* object, void (C::*method)(Args...)) {
        if (!object || !method) return;
        object_ = static_cast<void*>(static_cast<C*>(object));
        storeMethod(method);
        invoke_ = &callMethod<C, void (C::*)(Args...)>;
    }

    template <class C, class O>
    requires std::is_convertible_v<const O*, const C*> VxListener(const O* object,
                                                                  void (C::*method)(Args...) const) {
        if (!object || !method) return;
        object_ = const_cast<void*>(static_cast<const void*>(static_cast<const C*>(object)));
        storeMethod(method);
        invoke_ = &callMethod<const C, void (C::*)(Args...) const>;
    }

    template <class C, class O, class M>
    VxListener(const Ref<O>& object, M method) : VxListener(object.get(), method) {}

    // Any other callable: a closure with its own key. An empty std::function gives null.
    template <class F>
    requires(std::is_class_v<std::decay_t<F>> && !std::is_same_v<std::decay_t<F>, VxListener> &&
             std::is_invocable_v<std::decay_t<F>&, Args...>) VxListener(F&& f) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_constructible_v<bool, const Fn&>) {
            if (!static_cast<bool>(f)) return;
        }
        closure_ = Ref<ClosureBase>(new Closure<Fn>(std::forward<F>(f)));
        invoke_ = &callClosure<Fn>;
    }

    explicit operator bool() const { return invoke_ != nullptr; }
    bool operator==(std::nullptr_t) const { return invoke_ == nullptr; }
    bool operator==(const VxListener& o) const {
        return invoke_ == o.invoke_ && object_ == o.object_ && closure_.get() == o.closure_.get() &&
               std::memcmp(method_, o.method_, sizeof method_) == 0;
    }

    // Calling a null listener does nothing.
    void operator()(Args... args) const {
        if (invoke_) invoke_(*this, std::forward<Args>(args)...);
    }

    // The same call for a listener that the call itself may overwrite or null (a signal's
    // registration destroyed by its own listener): the closure is kept alive for the call,
    // and nothing of this value is read once the function runs.
    void callKeepingAlive(Args... args) const {
        if (!invoke_) return;
        Ref<ClosureBase> keep = closure_;
        invoke_(*this, std::forward<Args>(args)...);
    }

    // The object a method is bound to, or null.
    const void* boundObject() const { return object_; }

private:
    struct ClosureBase : RefCounted {};
    template <class Fn>
    struct Closure : ClosureBase {
        template <class F>
        explicit Closure(F&& f) : fn(std::forward<F>(f)) {}
        Fn fn;
    };

    using Invoke = void (*)(const VxListener&, Args...);
    // Member pointers are two words under the Itanium ABI.
    static constexpr size_t kMethodSize = 2 * sizeof(void*);

    template <class M>
    void storeMethod(M m) {
        static_assert(sizeof(M) <= kMethodSize, "method pointer too large");
        std::memcpy(method_, &m, sizeof(M));
    }
    template <class M>
    M loadMethod() const {
        M m;
        std::memcpy(&m, method_, sizeof(M));
        return m;
    }

    static void callFunction(const VxListener& self, Args... args) {
        self.loadMethod<void (*)(Args...)>()(std::forward<Args>(args)...);
    }
    // Reached through invoke_ only; kept out of line so that the compiler does not trace the
    // virtual-call branch of a member pointer into objects that have no vtable.
    template <class C, class M>
    [[gnu::noinline]] static void callMethod(const VxListener& self, Args... args) {
        (static_cast<C*>(self.object_)->*self.loadMethod<M>())(std::forward<Args>(args)...);
    }
    template <class Fn>
    static void callClosure(const VxListener& self, Args... args) {
        static_cast<Closure<Fn>*>(self.closure_.get())->fn(std::forward<Args>(args)...);
    }

    // The trampoline also tells the kinds and method types apart.
    Invoke invoke_ = nullptr;
    void* object_ = nullptr;
    alignas(void*) unsigned char method_[kMethodSize] = {};
    Ref<ClosureBase> closure_;
};

}  // namespace vexel
