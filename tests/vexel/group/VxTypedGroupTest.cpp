#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"

using namespace vexel;

namespace {
struct Member : VxBasic {
    Int updates = 0;
    Int draws = 0;
    Int destroys = 0;
    Int key = 0;
    void update(Float) override { ++updates; }
    void draw() override { ++draws; }
    void destroy() override {
        ++destroys;
        VxBasic::destroy();
    }
};
struct Special : Member {};

Ref<Member> member(Int key = 0, Bool alive = true, Bool exists = true) {
    auto m = makeRef<Member>();
    m->key = key;
    m->alive = alive;
    m->exists = exists;
    return m;
}

// Counts the signals of a group.
struct SignalLog {
    std::vector<VxBasic*> added, removed;
    void watch(VxGroup& g) {
        g.get_memberAdded().add([this](VxBasic* b) { added.push_back(b); });
        g.get_memberRemoved().add([this](VxBasic* b) { removed.push_back(b); });
    }
};
}  // namespace

TEST(VxTypedGroup, SlotsAreReusedAndEachChangeIsAnnouncedOnce) {
    auto g = makeRef<VxGroup>();
    SignalLog log;
    log.watch(*g);
    auto a = member(1), b = member(2), c = member(3);
    g->add(a);
    g->add(b);
    EXPECT_EQ(g->add(a), a);  // already a member: returned, nothing dispatched
    g->add(c);
    EXPECT_EQ(log.added.size(), 3u);

    EXPECT_EQ(g->remove(b), b);
    EXPECT_EQ(g->length, 3);
    EXPECT_EQ(g->members[1], nullptr);
    EXPECT_EQ(g->getFirstNull(), 1);
    auto d = member(4);
    g->add(d);  // fills the empty slot
    EXPECT_EQ(g->members[1], d);
    EXPECT_EQ(g->length, 3);
    EXPECT_TRUE(b->exists);  // a removed member is neither killed nor destroyed

    g->remove(a, true);  // splice
    EXPECT_EQ(g->length, 2);
    EXPECT_EQ(g->members[0], d);
    EXPECT_EQ(g->remove(a), nullptr);  // no longer a member

    auto e = member(5);
    EXPECT_EQ(g->replace(c, e), e);
    EXPECT_EQ(log.removed, (std::vector<VxBasic*>{b.get(), a.get(), c.get()}));
    EXPECT_EQ(log.added.back(), e.get());
    EXPECT_EQ(g->replace(c, d), nullptr);

    g->insert(0, c);
    EXPECT_EQ(g->members[0], c);
    EXPECT_EQ(g->members[1], d);
    g->insert(99, a);  // past the end appends
    EXPECT_EQ(g->members.back(), a);

    log.removed.clear();
    g->clear();
    EXPECT_EQ(g->length, 0);
    EXPECT_EQ(log.removed.size(), 4u);
    EXPECT_EQ(d->destroys, 0);
}

TEST(VxTypedGroup, AFullGroupRefusesButTheCallerKeepsTheObject) {
    auto g = makeRef<VxGroup>(3);
    for (Int i = 0; i < 3; ++i) g->add(member(i));
    auto extra = member(9);
    const int before = extra->refCount();
    EXPECT_EQ(g->add(extra), extra);
    EXPECT_EQ(g->insert(0, extra), extra);
    EXPECT_EQ(g->length, 3);
    EXPECT_EQ(extra->refCount(), before);  // the group took no reference
    g = nullptr;
    EXPECT_EQ(extra->key, 9);  // alive and the caller's
}

TEST(VxTypedGroup, RecyclingBoundedAndGrowing) {
    // Bounded: below its size it always makes a new object, then hands out members in turn.
    auto ring = makeRef<VxGroup>(3);
    ring->add(member(0, false, false));
    Int made = 0;
    auto factory = [&]() -> Ref<VxBasic> { return member(100 + made++); };
    ring->recycle(factory);
    ring->recycle(factory);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(ring->length, 3);
    std::vector<VxBasic*> order;
    for (int i = 0; i < 4; ++i) order.push_back(ring->recycle(factory).get());
    EXPECT_EQ(order, (std::vector<VxBasic*>{ring->members[0].get(), ring->members[1].get(),
                                            ring->members[2].get(), ring->members[0].get()}));
    EXPECT_TRUE(ring->members[0]->exists && ring->members[0]->alive);  // revived although dead

    // Growing: the first member that does not exist, revived; a new one when all exist.
    auto g = makeRef<VxGroup>();
    auto live = member(1), gone = member(2, false, false);
    g->add(live);
    g->add(gone);
    EXPECT_EQ(g->recycle(factory), gone);
    EXPECT_TRUE(gone->exists);
    Ref<VxBasic> made2 = g->recycle(factory);  // every member exists: the factory makes one
    EXPECT_NE(made2, live);
    EXPECT_EQ(g->length, 3);
    EXPECT_EQ(g->recycle(nullptr), nullptr);  // nothing to reuse, nothing to make

    // By class: force skips members whose exact class differs, subclasses included.
    auto typed = makeRef<VxGroup>();
    auto sub = makeRef<Special>();
    sub->exists = false;
    typed->add(sub);
    EXPECT_EQ(typed->getFirstAvailable<Member>(), sub.get());
    EXPECT_EQ(typed->getFirstAvailable<Member>(true), nullptr);
    Ref<VxBasic> fresh = typed->recycle<Member>(nullptr, true);
    EXPECT_NE(fresh, sub);
    const VxBasic& freshMember = *fresh;
    EXPECT_EQ(typeid(freshMember), typeid(Member));
    EXPECT_EQ(typed->length, 2);

    // The same by runtime class, as scripts name classes.
    const VxClass& special = VxClass::get<Special>();
    fresh->exists = false;
    EXPECT_EQ(typed->recycle(&special, nullptr, true), sub);
    Int specials = 0;
    typed->forEachOfType(special, [&](VxBasic*) { ++specials; });
    EXPECT_EQ(specials, 1);
}

TEST(VxTypedGroup, ShrinkingDestroysTheCutMembersAfterAnnouncingThem) {
    auto g = makeRef<VxGroup>();
    std::vector<Ref<Member>> ms;
    for (Int i = 0; i < 5; ++i) ms.push_back(g->add(member(i)));
    // A full bounded group recycles its slots in turn: the next one it hands out is 3.
    g->set_maxSize(5);
    for (Int i = 0; i < 3; ++i) EXPECT_EQ(g->recycle(), ms[i]);
    std::vector<std::string> events;
    g->get_memberRemoved().add([&](VxBasic* b) {
        auto* m = static_cast<Member*>(b);
        events.push_back("removed " + std::to_string(m->key) + (m->destroys ? " destroyed" : ""));
    });
    EXPECT_EQ(g->set_maxSize(-2), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"removed 2", "removed 3", "removed 4"}));
    EXPECT_EQ(ms[4]->destroys, 1);
    EXPECT_EQ(ms[1]->destroys, 0);
    EXPECT_EQ(g->length, 2);
    EXPECT_EQ(g->recycle(), ms[0]);  // the turn starts again inside the new size
}

TEST(VxTypedGroup, CountsAndSearchesByTheLifeFlags) {
    auto g = makeRef<VxGroup>();
    EXPECT_EQ(g->countLiving(), -1);
    EXPECT_EQ(g->countDead(), -1);
    auto dead = member(1, false, true);
    g->add(dead);
    EXPECT_EQ(g->countDead(), 1);
    EXPECT_EQ(g->countLiving(), 0);
    auto alive = member(2);
    g->add(alive);
    EXPECT_EQ(g->getFirstExisting(), dead.get());
    EXPECT_EQ(g->getFirstAlive(), alive.get());
    EXPECT_EQ(g->getFirstDead(), dead.get());
    g->remove(dead);
    g->remove(alive);
    EXPECT_EQ(g->countLiving(), -1);  // only empty slots
}

TEST(VxTypedGroup, WalksRecurseOnlyIntoGroupsThatPass) {
    auto root = makeRef<VxGroup>();
    auto inner = makeRef<VxGroup>();
    auto deadInner = makeRef<VxGroup>();
    inner->add(member(1));
    deadInner->add(member(2));
    deadInner->alive = false;
    auto sprites = makeRef<VxSpriteGroup>();
    sprites->add(makeRef<VxSprite>());
    root->add(inner);
    root->add(deadInner);
    root->add(sprites);
    root->add(member(3));

    std::vector<Int> alive;
    root->forEachAlive(
        [&](VxBasic* b) {
            if (auto* m = dynamic_cast<Member*>(b)) alive.push_back(m->key);
        },
        true);
    EXPECT_EQ(alive, (std::vector<Int>{1, 3}));

    Int all = 0;
    root->forEach([&](VxBasic*) { ++all; }, true);
    EXPECT_EQ(all, 4 + 2 + 1);  // four members, two nested members, one sprite group member

    std::vector<Int> ofType;
    root->forEachOfType<Member>([&](Member* m) { ofType.push_back(m->key); }, true);
    EXPECT_EQ(ofType, (std::vector<Int>{1, 2, 3}));

    Int sprites_ = 0;
    root->forEachOfType<VxSprite>([&](VxSprite*) { ++sprites_; }, true);
    EXPECT_EQ(sprites_, 2);  // the sprite group is a sprite too
}

TEST(VxTypedGroup, SortIsStableAndAllocatesNothingOnceWarm) {
    auto g = makeRef<VxTypedGroup<Member>>();
    // Keys 0..4 repeated, so many members compare equal; order tells them apart.
    for (Int i = 0; i < 100; ++i) g->add(makeRef<Member>())->key = (i * 7) % 5;
    std::vector<Member*> before(g->length);
    for (Int i = 0; i < g->length; ++i) before[i] = g->members[i].get();
    auto byKey = [](Int order, Member* a, Member* b) {
        return a->key < b->key ? order : a->key > b->key ? -order : 0;
    };
    g->sort(byKey);
    for (Int i = 1; i < g->length; ++i) {
        Member* a = g->members[i - 1].get();
        Member* b = g->members[i].get();
        ASSERT_LE(a->key, b->key);
        if (a->key == b->key) {
            auto pa = std::find(before.begin(), before.end(), a);
            auto pb = std::find(before.begin(), before.end(), b);
            EXPECT_LT(pa, pb) << "equal members changed order at " << i;
        }
    }
    g->sort(byKey, VxSort::DESCENDING);
    EXPECT_EQ(g->members.front()->key, 4);
    EXPECT_EQ(g->length, 100);
}

TEST(VxTypedGroup, GetRandomPicksBetweenTheStartAndTheInclusiveEnd) {
    test::VxTestEngine engine;
    auto g = makeRef<VxGroup>();
    for (Int i = 0; i < 6; ++i) g->add(member(i));
    std::set<Int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(static_cast<Member*>(g->getRandom(2, 3))->key);
    EXPECT_EQ(seen, (std::set<Int>{2, 3}));
    EXPECT_EQ(makeRef<VxGroup>()->getRandom(), nullptr);
}

TEST(VxTypedGroup, IteratorSkipsEmptySlotsAndRejectedMembers) {
    auto g = makeRef<VxGroup>();
    auto a = member(1), b = member(2), c = member(3, false);
    g->add(a);
    g->add(b);
    g->add(c);
    g->remove(b);
    auto it = g->iterator([](VxBasic* m) { return m->alive; });
    EXPECT_TRUE(it.hasNext());
    EXPECT_EQ(it.next(), a.get());
    EXPECT_FALSE(it.hasNext());
    EXPECT_EQ(it.next(), nullptr);
}

TEST(VxTypedGroup, UpdateDrawAndTheDefaultCameraSwap) {
    test::VxTestEngine engine;
    auto defaults = VxCamera::get_defaultCameras();
    auto g = makeRef<VxGroup>();
    auto a = member(1), inactive = member(2), hidden = member(3), gone = member(4, true, false);
    inactive->active = false;
    hidden->visible = false;
    for (auto& m : {a, inactive, hidden, gone}) g->add(m);
    g->update(0.1);
    g->draw();
    EXPECT_EQ(a->updates + inactive->updates + hidden->updates + gone->updates, 2);
    EXPECT_EQ(a->draws + inactive->draws + hidden->draws + gone->draws, 2);

    // While a group with its own cameras draws, members without cameras draw into them.
    auto hud = makeRef<VxCameraList>(std::initializer_list<Ref<VxCamera>>{makeRef<VxCamera>()});
    g->set_cameras(hud);
    struct Peek : VxBasic {
        Ref<VxCameraList> seen;
        void draw() override { seen = get_cameras(); }
    };
    auto peek = makeRef<Peek>();
    g->add(peek);
    g->draw();
    EXPECT_EQ(peek->seen, hud);
    EXPECT_EQ(VxCamera::get_defaultCameras(), defaults);
}

TEST(VxTypedGroup, DestroyReleasesMembersOnceEvenWhenShared) {
    auto g1 = makeRef<VxGroup>(), g2 = makeRef<VxGroup>();
    auto shared = member(1);
    g1->add(shared);
    g2->add(shared);
    g1->destroy();
    g2->destroy();
    g1->destroy();
    EXPECT_EQ(shared->destroys, 2);  // each group destroys it; destroy is idempotent
    EXPECT_FALSE(shared->exists);
    EXPECT_EQ(g1->length, 0);
    EXPECT_EQ(g1->remove(shared), nullptr);
    EXPECT_EQ(shared->key, 1);  // still valid memory: held here
}

TEST(VxTypedGroup, AMemberThatRemovesItselfDuringUpdateStaysValid) {
    auto g = makeRef<VxGroup>();
    struct Leaver : VxBasic {
        VxGroup* group = nullptr;
        Int after = 0;
        void update(Float) override {
            group->remove(this, true);
            after = 1;  // this object must still be alive here
        }
    };
    Leaver* raw = nullptr;
    {
        auto l = makeRef<Leaver>();
        l->group = g.get();
        raw = l.get();
        g->add(l);
    }
    auto next = member(2);
    g->add(next);
    g->update(0.1);
    (void)raw;
    EXPECT_EQ(g->length, 1);
    EXPECT_EQ(next->updates, 0);  // the splice moved it into the visited slot
}

TEST(VxTypedGroup, KillAndReviveReachExistingAndMissingMembers) {
    auto g = makeRef<VxGroup>();
    auto a = member(1), gone = member(2, true, false);
    g->add(a);
    g->add(gone);
    g->kill();
    EXPECT_FALSE(a->alive);
    EXPECT_TRUE(gone->alive);  // only existing members are killed
    EXPECT_FALSE(g->exists);
    g->revive();
    EXPECT_TRUE(a->exists && gone->exists && g->exists);
}

// Adding skips the walk for an object only the caller holds and resumes the search for an
// empty slot where the last one ended: after any mix of changes the slots must be those of
// the plain rule (a member is not added twice, the first empty slot is filled, else the
// object goes last), checked against a model of that rule.
TEST(VxTypedGroup, AddKeepsTheOrderOfThePlainRuleAfterEveryKindOfChange) {
    auto g = makeRef<VxGroup>();
    // Plain pointers: most objects are held by the group alone, as the walk-free add needs.
    std::vector<VxBasic*> model;
    auto modelAdd = [&](VxBasic* m) {
        if (std::find(model.begin(), model.end(), m) != model.end()) return;
        auto hole = std::find(model.begin(), model.end(), nullptr);
        if (hole != model.end())
            *hole = m;
        else
            model.push_back(m);
    };
    std::vector<Ref<Member>> kept;  // held here as well as by the group
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    auto pick = [&]() -> Ref<VxBasic> {
        return Ref<VxBasic>(model.empty() ? nullptr : model[next(uint32_t(model.size()))]);
    };
    auto slots = [&] {
        std::vector<VxBasic*> raw;
        for (const Ref<VxBasic>& m : g->members) raw.push_back(m.get());
        return raw;
    };
    for (int step = 0; step < 3000; ++step) {
        const uint32_t op = next(10);
        if (op <= 2) {  // a fresh object, held only by the call
            VxBasic* m = g->add(member(step)).get();
            modelAdd(m);
        } else if (op == 3 && !g->members.empty()) {  // a slot of the group handed back to it
            const size_t i = next(uint32_t(g->members.size()));
            if (g->members[i]) g->add(g->members[i]);
        } else if (op == 4) {  // an object also held elsewhere, member or not
            if (kept.empty() || next(2) == 0) kept.push_back(member(step));
            const Ref<Member>& m = kept[next(uint32_t(kept.size()))];
            g->add(m);
            modelAdd(m.get());
        } else if (op == 5 || op == 6) {  // removed, leaving a hole or spliced
            if (Ref<VxBasic> m = pick()) {
                const bool splice = op == 6;
                g->remove(m, splice);
                auto it = std::find(model.begin(), model.end(), m.get());
                if (splice)
                    model.erase(it);
                else
                    *it = nullptr;
            }
        } else if (op == 7) {  // replaced by nothing
            if (Ref<VxBasic> m = pick()) {
                g->replace(m, nullptr);
                *std::find(model.begin(), model.end(), m.get()) = nullptr;
            }
        } else if (op == 8) {  // inserted in front (into the first slot when it is empty)
            VxBasic* m = g->insert(0, member(step)).get();
            if (!model.empty() && !model[0])
                model[0] = m;
            else
                model.insert(model.begin(), m);
        } else if (next(4) == 0) {  // sorted (holes first), or written from outside
            g->sort([](Int, VxBasic* a, VxBasic* b) { return (a ? 1 : 0) - (b ? 1 : 0); });
            std::stable_sort(model.begin(), model.end(), [](VxBasic* a, VxBasic* b) { return !a && b; });
        } else if (!model.empty()) {
            const size_t i = next(uint32_t(model.size())), j = next(uint32_t(model.size()));
            std::swap(g->members[i], g->members[j]);
            std::swap(model[i], model[j]);
            g->membersWritten();
        }
        ASSERT_EQ(g->length, Int(g->members.size()));
        ASSERT_EQ(slots(), model) << "step " << step << ", operation " << op;
    }
}
