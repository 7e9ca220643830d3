#include <gtest/gtest.h>

#include "platform/core/RefCounted.h"

using namespace platform;

namespace {
struct Probe : RefCounted {
    int* deaths;
    explicit Probe(int* d) : deaths(d) {}
    ~Probe() override { ++*deaths; }
};
struct Derived : Probe {
    using Probe::Probe;
};
}  // namespace

TEST(Ref, LastHandleFreesAndWeakSeesIt) {
    int deaths = 0;
    WeakRef<Probe> weak;
    {
        Ref<Probe> a = makeRef<Probe>(&deaths);
        Ref<Probe> b = a;
        weak = a;
        EXPECT_EQ(a->refCount(), 2);
        a = nullptr;
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(weak.get(), b.get());
        WeakRef<Probe> copy = weak;
        EXPECT_FALSE(copy.expired());
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(weak.lock(), nullptr);
}

TEST(Ref, ConvertsAndMoves) {
    int deaths = 0;
    Ref<Derived> d = makeRef<Derived>(&deaths);
    Ref<Probe> p = d;
    EXPECT_EQ(p->refCount(), 2);
    Ref<Probe> moved = std::move(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(moved->refCount(), 2);
    Ref<Derived> back = refCast<Derived>(moved);
    EXPECT_EQ(back.get(), d.get());
    moved = moved;  // self-assignment keeps the object
    EXPECT_EQ(deaths, 0);
    d = nullptr;
    back = nullptr;
    moved = nullptr;
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, CountsThroughRefCountedWhateverTheClassNamesItsMembers) {
    // A key or a pooled record may well have a release() of its own.
    struct Key : RefCounted {
        int releases = 0;
        void release() { ++releases; }
        void retain() {}
    };
    Ref<Key> k = makeRef<Key>();
    Ref<Key> copy = k;
    EXPECT_EQ(k->refCount(), 2);
    copy = nullptr;
    EXPECT_EQ(k->refCount(), 1);
    EXPECT_EQ(k->releases, 0);
}

TEST(Ref, RawPointerBecomesAnOwnerOnlyWhenSaidSo) {
    static_assert(!std::is_convertible_v<Probe*, Ref<Probe>>);
    static_assert(std::is_constructible_v<Ref<Probe>, Probe*>);
    int deaths = 0;
    Ref<Probe> a = makeRef<Probe>(&deaths);
    Ref<Probe> b(a.get());
    EXPECT_EQ(a->refCount(), 2);
}

namespace {
// Reaches itself through a weak handle from its destructor, as an observer would.
struct SelfLocker : RefCounted {
    WeakRef<SelfLocker> self;
    bool* sawItself;
    explicit SelfLocker(bool* saw) : sawItself(saw) {}
    ~SelfLocker() override {
        *sawItself = self.lock() != nullptr || !self.expired();
        WeakRef<SelfLocker> late(this);
        *sawItself = *sawItself || late.lock() != nullptr;
    }
};
struct SelfHolder : RefCounted {
    ~SelfHolder() override { Ref<SelfHolder> again(this); }
};
}  // namespace

TEST(Ref, WeakHandlesSeeADyingObjectAsGone) {
    bool sawItself = true;
    {
        Ref<SelfLocker> o = makeRef<SelfLocker>(&sawItself);
        o->self = o;
    }
    EXPECT_FALSE(sawItself);
}

TEST(RefDeathTest, HandleTakenDuringDestructionStops) {
    EXPECT_DEATH({ Ref<SelfHolder> o = makeRef<SelfHolder>(); },
                 "a handle was taken to an object while it was being destroyed");
}
