/*
 * Pins down how listeners are compared and how signals register, call and drop them. A listener's
 * identity comes from its object and method, its plain function, or the closure it was first made
 * from, and add, has and remove all rely on it. During a dispatch, removals wait in pendingRemove
 * while processingListeners is set, and they are carried out when the dispatch ends, also by an
 * exception. removeAll and destroy act at once instead. The lifetime tests cover signals released
 * or emptied by their own listeners.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "vexel/util/VxSignal.h"

using namespace vexel;

namespace {

struct Counter {
    int calls = 0;
    int last = 0;
    void hit() { ++calls; }
    void take(int v) {
        ++calls;
        last = v;
    }
    // other and peek are never called; they only supply a second method and a const method to
    // compare.
    void other() {}
    void peek() const {}
};

struct Base {
    virtual ~Base() = default;
    virtual void onEvent() {}
    int pad = 0;
};
struct Mixin {
    virtual ~Mixin() = default;
    void onMixin() {}
};
// Mixin follows Base in the object, so a Mixin pointer and a Derived pointer to one object hold
// different addresses. Listeners made through either must still compare equal.
struct Derived : Base, Mixin {
    void onEvent() override {}
};

void freeA() {}
void freeB() {}

using L0 = VxListener<void()>;

}  // namespace

TEST(VxListener, Identity) {
    Counter a, b;
    Derived d;
    const Counter& ca = a;
    auto closure = [] {};
    // A closure gets its identity when it is wrapped. Copies of the listener share it, but
    // wrapping the same lambda again gives a new one, so code that wants to remove a lambda later
    // has to keep the listener.
    L0 fromClosure(closure);
    L0 copied = fromClosure;
    struct Case {
        const char* what;
        L0 x, y;
        bool equal;
    } cases[] = {
        {"same method, same object, taken twice", L0(&a, &Counter::hit), L0(&a, &Counter::hit), true},
        {"same method, other object", L0(&a, &Counter::hit), L0(&b, &Counter::hit), false},
        {"other method, same object", L0(&a, &Counter::hit), L0(&a, &Counter::other), false},
        {"const method through const object", L0(&ca, &Counter::peek), L0(&a, &Counter::peek), true},
        {"virtual method through base and derived", L0(&d, &Base::onEvent),
         L0(static_cast<Base*>(&d), &Base::onEvent), true},
        {"base subobject at an offset", L0(&d, &Mixin::onMixin), L0(static_cast<Mixin*>(&d), &Mixin::onMixin),
         true},
        {"plain function equals itself", L0(&freeA), L0(freeA), true},
        {"two plain functions", L0(&freeA), L0(&freeB), false},
        {"copies of one closure", fromClosure, copied, true},
        {"one lambda made a listener twice", L0(closure), L0(closure), false},
        {"closure and method", fromClosure, L0(&a, &Counter::hit), false},
        {"null and null", L0(), L0(nullptr), true},
        {"null and a function", L0(), L0(&freeA), false},
        {"empty std::function is null", L0(std::function<void()>()), L0(), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.x == c.y, c.equal) << c.what;
}

TEST(VxListener, CallsWhatItHolds) {
    Counter a;
    VxListener<void(int)> method(&a, &Counter::take);
    method(7);
    EXPECT_EQ(a.last, 7);
    std::string log;
    VxListener<void(const std::string&)> closure([&log](const std::string& s) { log += s; });
    closure("x");
    closure("y");
    EXPECT_EQ(log, "xy");
    VxListener<void(int)>()(1);  // a null listener does nothing
}

TEST(VxSignal, RegistrationRules) {
    auto s = makeRef<VxSignal1<int>>();
    Counter a;
    VxListener<void(int)> l(&a, &Counter::take);

    s->add(l);
    // Built separately, yet equal to l, so this add is dropped and the dispatch below reaches the
    // counter once.
    s->add(VxListener<void(int)>(&a, &Counter::take));
    EXPECT_EQ(s->handlers.size(), 1u);
    s->dispatch(3);
    EXPECT_EQ(a.calls, 1);

    // Mixing add and addOnce for one listener is an error in both orders, with the same text. The
    // refused call must leave the first registration and its dispatchOnce flag as they were.
    for (bool onceFirst : {false, true}) {
        auto t = makeRef<VxSignal1<int>>();
        if (onceFirst)
            t->addOnce(l);
        else
            t->add(l);
        try {
            if (onceFirst)
                t->add(l);
            else
                t->addOnce(l);
            ADD_FAILURE() << "expected an error";
        } catch (const Error& e) {
            EXPECT_STREQ(
                e.what(),
                "You cannot addOnce() then add() the same listener without removing the relationship "
                "first.");
        }
        ASSERT_EQ(t->handlers.size(), 1u);
        EXPECT_EQ(t->handlers[0]->dispatchOnce, onceFirst);
    }

    auto once = makeRef<VxSignal1<int>>();
    once->addOnce(l);
    // Repeating addOnce is no conflict; the duplicate is dropped just as with add.
    once->addOnce(l);
    EXPECT_EQ(once->handlers.size(), 1u);

    // Null listeners are ignored everywhere.
    s->add(nullptr);
    s->addOnce(nullptr);
    s->remove(nullptr);
    EXPECT_FALSE(s->has(nullptr));
    EXPECT_EQ(s->handlers.size(), 1u);
}

TEST(VxSignal, RemovingByTheSameMethodOfTheSameObject) {
    auto s = makeRef<VxSignal0>();
    Counter a, b;
    s->add(L0(&a, &Counter::hit));
    EXPECT_TRUE(s->has(L0(&a, &Counter::hit)));
    EXPECT_FALSE(s->has(L0(&b, &Counter::hit)));
    s->remove(L0(&b, &Counter::hit));
    EXPECT_EQ(s->handlers.size(), 1u);
    // Keeps the handler alive after its removal, so the test can see that its listener was cleared
    // and not merely taken off the list.
    Ref<VxSignalHandler<void()>> h = s->handlers[0];
    s->remove(L0(&a, &Counter::hit));
    EXPECT_TRUE(s->handlers.empty());
    EXPECT_FALSE(h->listener);  // the registration was destroyed
    s->dispatch();
    EXPECT_EQ(a.calls, 0);
}

TEST(VxSignal, OrderAndOnceListeners) {
    auto s = makeRef<VxSignal1<int>>();
    std::string log;
    s->add([&](int v) { log += "a" + std::to_string(v); });
    // Kept in a variable because has compares identity, and a freshly wrapped lambda would never
    // match.
    VxListener<void(int)> once([&](int v) { log += "o" + std::to_string(v); });
    s->addOnce(once);
    s->add([&](int v) { log += "b" + std::to_string(v); });
    s->dispatch(1);
    EXPECT_FALSE(s->has(once));
    s->dispatch(2);
    // The first dispatch runs in order of registration, a, o, b. The once listener is gone before
    // the second, which leaves a2b2.
    EXPECT_EQ(log, "a1o1b1a2b2");
    makeRef<VxSignal1<int>>()->dispatch(0);  // no listeners: nothing happens
}

TEST(VxSignal, ChangesDuringDispatch) {
    auto s = makeRef<VxSignal0>();
    std::string log;
    L0 b([&] { log += "b"; });
    L0 c([&] { log += "c"; });
    // Captures s by reference: a Ref captured by value would make the signal own a handle to
    // itself and never be freed.
    L0 a([&] {
        log += "a";
        s->remove(b);
        s->add(c);
    });
    s->add(a);
    s->add(b);
    s->dispatch();
    EXPECT_EQ(log, "abc");  // b still runs this time; c is reached at the end
    EXPECT_TRUE(s->pendingRemove.empty());
    EXPECT_FALSE(s->processingListeners);
    log.clear();
    // Now b is gone, so removing it does nothing, and adding c again is a duplicate. That gives
    // "ac".
    s->dispatch();
    EXPECT_EQ(log, "ac");
}

TEST(VxSignal, RemoveAllDuringDispatchStopsAtOnce) {
    auto s = makeRef<VxSignal0>();
    std::string log;
    // Too long for the small-string storage of the common libraries, so the text lives on the heap
    // and would be freed with the closure if the dispatch did not keep the running listener alive.
    std::string tag = "closure state that must outlive its registration";
    s->add([&] { log += "1"; });
    s->add([&, tag] {
        s->removeAll();
        log += tag.substr(0, 7);  // runs after its own registration was destroyed
    });
    s->add([&] { log += "3"; });
    s->dispatch();
    // The third listener never runs, because removeAll empties the list at once even in the middle
    // of a dispatch.
    EXPECT_EQ(log, "1closure");
    EXPECT_TRUE(s->handlers.empty());
}

// A listener that throws must not leave removed listeners registered: their owners are
// usually gone by then.
TEST(VxSignal, ThrowingListenerStillCarriesOutRemovals) {
    auto s = makeRef<VxSignal0>();
    int victimCalls = 0;
    int laterCalls = 0;
    L0 victim([&] { ++victimCalls; });
    L0 later([&] { ++laterCalls; });
    s->add([&] {
        s->remove(victim);
        throw std::runtime_error("listener failed");
    });
    s->add(victim);
    s->add(later);
    EXPECT_THROW(s->dispatch(), std::runtime_error);
    // If the flag stayed set after the throw, later removals would be queued instead of carried
    // out.
    EXPECT_FALSE(s->processingListeners);
    EXPECT_TRUE(s->pendingRemove.empty());
    EXPECT_FALSE(s->has(victim));
    EXPECT_EQ(victimCalls, 0);
    EXPECT_EQ(laterCalls, 0);  // the dispatch left at once

    // Removals right after the failure take effect at once again.
    s->remove(later);
    EXPECT_FALSE(s->has(later));
    // The throwing listener is still registered, so the signal throws again, while the victim
    // stays removed.
    EXPECT_THROW(s->dispatch(), std::runtime_error);
    EXPECT_EQ(victimCalls, 0);
}

TEST(VxSignal, NestedDispatchFinishesItsRemovalsFirst) {
    auto s = makeRef<VxSignal0>();
    std::string log;
    int depth = 0;
    L0 c([&] { log += "c"; });
    s->add([&] {
        // Capitals mark the inner dispatch. The return on a non-zero depth stops the recursion
        // after one level.
        log += depth ? "A" : "a";
        if (depth) return;
        s->remove(c);
        ++depth;
        s->dispatch();
        --depth;
        // The flag is shared by nested dispatches, so for the rest of the outer one a removal
        // takes effect at once.
        EXPECT_FALSE(s->processingListeners);  // the inner dispatch ended it
    });
    s->add([&] { log += depth ? "B" : "b"; });
    s->add(c);
    s->dispatch();
    // The inner dispatch runs in full, then drops c, so the outer one never reaches it.
    EXPECT_EQ(log, "aABcb");
    EXPECT_FALSE(s->has(c));
}

TEST(VxSignal, ListenerMayReleaseTheLastReference) {
    Ref<VxSignal0> s = makeRef<VxSignal0>();
    // The first listener clears s, so the call needs another way to the signal. The dispatch
    // itself must hold a reference until its last listener has returned.
    VxSignal0* raw = s.get();
    int calls = 0;
    s->add([&] {
        s = nullptr;
        ++calls;
    });
    s->add([&] { ++calls; });
    raw->dispatch();
    EXPECT_EQ(calls, 2);
}

// Signals that no handle holds: one on the stack, one inside an object. Dispatching them,
// also while a listener changes the registrations, neither frees nor aborts.
TEST(VxSignal, DispatchOfASignalNoHandleHolds) {
    struct Owner {
        VxSignal1<int> signal;
    };
    VxSignal1<int> onStack;
    auto inside = std::make_unique<Owner>();
    for (VxSignal1<int>* s : {&onStack, &inside->signal}) {
        Counter a, b;
        VxListener<void(int)> second(&b, &Counter::take);
        // a, b and second end with each pass while the signal still has a registered, so it must
        // not be dispatched after the pass.
        s->add(VxListener<void(int)>(&a, &Counter::take));
        s->add([s, &second](int) { s->remove(second); });
        s->add(second);
        s->dispatch(3);
        s->dispatch(4);
        EXPECT_EQ(a.calls, 2);
        EXPECT_EQ(a.last, 4);
        EXPECT_EQ(b.calls, 1);  // removed during the first dispatch, after that one reached it
        // Any reference the dispatch takes for itself must be given back without deleting an
        // object that no handle owns.
        EXPECT_EQ(s->refCount(), 0);
    }
}

TEST(VxSignal, Destroy) {
    auto s = makeRef<VxSignal0>();
    int calls = 0;
    L0 second([&] { ++calls; });
    s->add([&] { s->destroy(); });
    s->add(second);
    s->dispatch();  // destroyed by its first listener: nothing more is called
    EXPECT_EQ(calls, 0);
    // The handle stays usable after destroy, but the signal ignores new listeners: has is false
    // and a dispatch calls nothing.
    s->add(second);
    s->dispatch();
    EXPECT_FALSE(s->has(second));
    EXPECT_EQ(calls, 0);
}

TEST(VxTypedSignal, MakesTheSignalOfItsHandlerType) {
    using Two = VxSignal2<int, const std::string&>;
    using Four = VxSignal4<int, int, int, int>;
    VxTypedSignal<void(int, const std::string&)> s;
    // The argument list alone selects the concrete class; the cast gives null if another one was
    // made.
    EXPECT_NE(dynamic_cast<Two*>(s.get()), nullptr);
    EXPECT_NE(dynamic_cast<VxSignal0*>(VxSignal().get()), nullptr);
    EXPECT_NE(dynamic_cast<Four*>(VxTypedSignal<void(int, int, int, int)>().get()), nullptr);

    std::string log;
    s.add([&](int n, const std::string& t) { log += std::to_string(n) + t; });
    auto copy = s;  // copies share the signal
    copy.add([&](int n, const std::string& t) { log += t + std::to_string(n); });
    s.dispatch(1, "x");
    // The listener added to s writes "1x", then the one added through the copy writes "x1".
    EXPECT_EQ(log, "1xx1");

    Counter a;
    VxTypedSignal<void(int)> ints;
    ints.add(&a, &Counter::take);
    EXPECT_TRUE(ints.has(&a, &Counter::take));
    // The dispatch of one signal can listen to another.
    VxTypedSignal<void(int)> relay;
    // get_dispatch returns a listener that dispatches ints, so the 9 travels from relay through
    // ints to the counter.
    relay.add(ints.get_dispatch());
    relay.dispatch(9);
    EXPECT_EQ(a.last, 9);
    ints.remove(&a, &Counter::take);
    EXPECT_FALSE(ints.has(&a, &Counter::take));

    // With no signal behind the handle, add and dispatch do nothing, has is false and get_dispatch
    // gives a null listener.
    VxTypedSignal<void(int)> none(nullptr);
    none.add(&a, &Counter::take);
    none.dispatch(1);
    EXPECT_FALSE(none.has(&a, &Counter::take));
    EXPECT_FALSE(none.get_dispatch());
}
