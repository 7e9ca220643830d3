/*
 * Exercises EventDispatcher with listeners that append to a log or raise a counter, so the order
 * and number of calls can be read off afterwards. The listeners capture the dispatcher and the
 * locals by reference and change the listener list while it is being walked.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/EventDispatcher.h"

using namespace platform;

TEST(EventDispatcher, PriorityThenRegistrationOrder) {
    auto d = makeRef<EventDispatcher>();
    std::string log;
    d->addEventListener("x", [&](Event&) { log += "a"; });
    d->addEventListener(
        "x", [&](Event&) { log += "b"; }, 5);
    // "a" and "c" give no priority and keep their order of registration; "b" with 5 goes ahead of
    // both, hence "bac".
    d->addEventListener("x", [&](Event&) { log += "c"; });
    d->addEventListener("y", [&](Event&) { log += "y"; });
    EXPECT_TRUE(d->dispatch("x"));
    EXPECT_EQ(log, "bac");
    EXPECT_FALSE(d->dispatch("none"));
}

TEST(EventDispatcher, ChangesDuringDispatch) {
    auto d = makeRef<EventDispatcher>();
    std::string log;
    EventDispatcher::ListenerId second = 0;
    // `second` is captured by reference because its id is only known after this listener has been
    // added.
    d->addEventListener("x", [&](Event&) {
        log += "1";
        d->removeEventListener(second);
        d->addEventListener("x", [&](Event&) { log += "new"; });
    });
    second = d->addEventListener("x", [&](Event&) { log += "2"; });
    d->addEventListener("x", [&](Event&) { log += "3"; });
    d->dispatch("x");
    EXPECT_EQ(log, "13");  // the removed one is skipped, the added one waits
    log.clear();
    // The second run removes an id that is already gone, which has no effect, and adds another
    // listener that again waits, so "new" appears once.
    d->dispatch("x");
    EXPECT_EQ(log, "13new");
}

TEST(EventDispatcher, OwnerIdentity) {
    auto d = makeRef<EventDispatcher>();
    int calls = 0;
    int owner = 0;
    d->addEventListener(
        "x", [&](Event&) { ++calls; }, 0, &owner);
    d->addEventListener(
        "x", [&](Event&) { ++calls; }, 0, &owner);  // same owner and type: once
    d->dispatch("x");
    EXPECT_EQ(calls, 1);
    // Removal by type and owner needs no listener id; the address given at registration is enough.
    d->removeEventListener("x", &owner);
    EXPECT_FALSE(d->hasEventListener("x"));
}

TEST(EventDispatcher, ThrowingListenerLeavesListsConsistent) {
    auto d = makeRef<EventDispatcher>();
    int calls = 0;
    EventDispatcher::ListenerId victim = 0;
    d->addEventListener("x", [&](Event&) {
        d->removeEventListener(victim);
        throw std::runtime_error("boom");
    });
    victim = d->addEventListener("x", [&](Event&) { ++calls; });
    // The exception reaches the caller, and the second dispatch must still find a usable list
    // after a removal that was cut short.
    EXPECT_THROW(d->dispatch("x"), std::runtime_error);
    EXPECT_THROW(d->dispatch("x"), std::runtime_error);
    EXPECT_EQ(calls, 0);
}
