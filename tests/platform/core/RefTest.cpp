#include <gtest/gtest.h>

#include <vector>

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
    // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from Ref is empty, and this checks it
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(moved->refCount(), 2);
    Ref<Derived> back = refCast<Derived>(moved);
    EXPECT_EQ(back.get(), d.get());
    Ref<Probe>& same = moved;
    moved = same;  // self-assignment keeps the object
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

namespace {
// An owner with two members in its own memory, each reached through the owner's own handle
// (which may be pointed elsewhere), as an object keeps its points.
struct Part : RefCounted {
    int value = 0;
};
struct Owner : Probe {
    Part a, b;
    Ref<Part> handleA, handleB;
    explicit Owner(int* d) : Probe(d) {
        a.bindToOwner(*this);
        b.bindToOwner(*this);
        handleA = Ref<Part>(&a);
        handleB = Ref<Part>(&b);
    }
    ~Owner() override {
        handleA = nullptr;
        handleB = nullptr;
    }
    bool membersHeld() const override {
        return a.refCount() > (handleA.get() == &a ? 1 : 0) || b.refCount() > (handleB.get() == &b ? 1 : 0);
    }
};
}  // namespace

TEST(Ref, AHandleToAMemberKeepsItsOwnerWhole) {
    int deaths = 0;
    Ref<Owner> owner = makeRef<Owner>(&deaths);
    EXPECT_TRUE(owner->a.isMember());
    EXPECT_EQ(owner->a.memberOwner(), owner.get());
    EXPECT_EQ(owner->a.refCount(), 1);  // the owner's own handle, which does not keep it
    WeakRef<Owner> weakOwner = owner;
    WeakRef<Part> weakPart(&owner->b);  // a member shares its owner's weak flag

    Ref<Part> heldA = owner->handleA, heldB = owner->handleB;
    EXPECT_EQ(owner->a.refCount(), 2);
    owner = nullptr;
    EXPECT_EQ(deaths, 0);  // whole, but gone for weak handles
    EXPECT_TRUE(weakOwner.expired());
    EXPECT_TRUE(weakPart.expired());
    heldA->value = 7;
    EXPECT_EQ(heldA->value, 7);
    Ref<Part> again = heldA;  // members still take handles while their owner waits
    heldA = nullptr;
    again = nullptr;
    EXPECT_EQ(deaths, 0);
    heldB = nullptr;  // the last outside handle frees the owner
    EXPECT_EQ(deaths, 1);

    Ref<Owner> plain = makeRef<Owner>(&deaths);
    plain = nullptr;  // nothing held from outside: freed at once
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, AMemberTheOwnerNoLongerPointsToCountsAsHeldOnlyFromOutside) {
    int deaths = 0;
    struct Case {
        const char* what;
        bool keepOwnHandle;  // the owner's handle points back to its member
        bool holdFromOutside;
        int deathsWhileHeld;
    };
    for (const Case& c :
         {Case{"re-pointed, held", false, true, 0}, Case{"re-pointed, not held", false, false, 1},
          Case{"pointed back, held", true, true, 0}, Case{"pointed back, not held", true, false, 1}}) {
        deaths = 0;
        Ref<Owner> owner = makeRef<Owner>(&deaths);
        Ref<Part> outside = owner->handleA;
        owner->handleA = makeRef<Part>();  // re-pointed: the member is now the outside handle's
        if (c.keepOwnHandle) {
            owner->handleA = std::move(outside);  // moved back, without a copy
            if (c.holdFromOutside) outside = owner->handleA;
        }
        if (!c.holdFromOutside) outside = nullptr;
        owner = nullptr;
        EXPECT_EQ(deaths, c.deathsWhileHeld) << c.what;
        outside = nullptr;
        EXPECT_EQ(deaths, 1) << c.what;
    }
}

TEST(Ref, TheCountMovesBetweenPlainMemberAndWaitingAsHandlesComeAndGo) {
    enum Step { TakeOwner, DropOwner, TakeA, DropA, TakeB, DropB };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int deaths;
        bool weakExpired;
        int aHandles;  // of the member a, when the owner is still whole
    };
    const Case cases[] = {
        {"plain: the last handle frees", {DropOwner}, 1, true, 0},
        {"plain: another handle keeps it", {TakeOwner, DropOwner}, 0, false, 1},
        {"member: an outside handle counts", {TakeA}, 0, false, 2},
        {"member let go first: freed at once", {TakeA, DropA, DropOwner}, 1, true, 0},
        {"member held: the owner waits, gone for weak handles", {TakeA, DropOwner}, 0, true, 2},
        {"waiting: the last outside handle frees", {TakeA, DropOwner, DropA}, 1, true, 0},
        {"waiting: one of two members still held", {TakeA, TakeB, DropOwner, DropA}, 0, true, 1},
        {"waiting: the second member let go frees", {TakeA, TakeB, DropOwner, DropA, DropB}, 1, true, 0},
    };
    for (const Case& c : cases) {
        int deaths = 0;
        Ref<Owner> owner = makeRef<Owner>(&deaths), second;
        Owner* raw = owner.get();
        WeakRef<Owner> weak = owner;
        Ref<Part> a, b;
        for (Step s : c.steps) {
            switch (s) {
                case TakeOwner: second = owner; break;
                case DropOwner: owner = nullptr; break;
                case TakeA: a = raw->handleA; break;
                case DropA: a = nullptr; break;
                case TakeB: b = raw->handleB; break;
                case DropB: b = nullptr; break;
            }
        }
        EXPECT_EQ(deaths, c.deaths) << c.what;
        EXPECT_EQ(weak.expired(), c.weakExpired) << c.what;
        if (deaths == 0) {
            EXPECT_EQ(raw->a.refCount(), c.aHandles) << c.what;
        }
        a = nullptr;
        b = nullptr;
        second = nullptr;
        owner = nullptr;
        EXPECT_EQ(deaths, 1) << c.what << ": freed once every handle is gone";
    }
}
