/*
 * Tests the quad tree behind VxG::overlap at two levels. Some tests build a root with recycle(),
 * load groups into it and walk the nodes to see where each object is stored; the others call
 * VxG::overlap and compare the pairs its callback recorded. Nodes and list items come from static
 * pools and the divisions setting is static as well, so the tests also check that a query gives
 * back what it took, even when a callback throws. A root made by hand has to be destroyed by the
 * test that made it.
 */
#include "vexel/system/VxQuadTree.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Trace.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/system/VxLinkedList.h"

using namespace vexel;

namespace {

using ObjectGroup = VxTypedGroup<VxObject>;
using Pair = std::pair<VxObject*, VxObject*>;

class VxQuadTreeTest : public ::testing::Test {
protected:
    std::vector<platform::TraceLine> traces;
    std::vector<Pair> pairs;
    platform::TraceSink savedSink;

    // initStatics() comes first, because worldBounds is used right after it. The previous trace
    // sink is kept so that the destructor can put it back.
    VxQuadTreeTest() {
        VxG::initStatics();
        savedSink = platform::setTraceSink([this](const platform::TraceLine& l) { traces.push_back(l); });
        VxG::worldBounds->set(-10, -10, 1300, 740);
        VxG::worldDivisions = 6;
    }
    ~VxQuadTreeTest() override {
        // The installed sink captures this fixture, so it must be gone before the fixture is.
        platform::setTraceSink(savedSink);
        VxG::destroyStatics();
    }

    static Ref<VxObject> object(Float x, Float y, Float w, Float h) { return makeRef<VxObject>(x, y, w, h); }
    // The callback appends to the fixture's pairs, which is why tests running several queries
    // clear the vector between them.
    std::function<void(VxObject*, VxObject*)> record() {
        return [this](VxObject* a, VxObject* b) { pairs.emplace_back(a, b); };
    }

    // The nodes whose list (A or B) holds the object, as paths from the root ("" is the root).
    static void placesOf(const VxQuadTree& node, const VxObject* o, const std::string& path,
                         std::vector<std::string>& out, Int list = VxQuadTree::A_LIST) {
        // An object appears once for each list entry, so a node holding it twice would add its
        // path twice.
        for (const VxLinkedList* i = node.get_head(list); i; i = i->next)
            if (i->object.get() == o) out.push_back(path);
        const std::pair<const char*, const Ref<VxQuadTree>*> children[] = {{"nw", &node.get_northWest()},
                                                                           {"ne", &node.get_northEast()},
                                                                           {"se", &node.get_southEast()},
                                                                           {"sw", &node.get_southWest()}};
        // A node reports itself before its children, and the children go nw, ne, se, sw. The
        // expected lists depend on this order. Paths grow by a dot and a name, as in "nw.ne.ne".
        for (const auto& [name, child] : children)
            if (*child) placesOf(**child, o, path.empty() ? name : path + "." + name, out, list);
    }
    static std::vector<std::string> placesOf(const VxQuadTree& root, const Ref<VxObject>& o) {
        std::vector<std::string> out;
        placesOf(root, o.get(), "", out);
        return out;
    }
};

using Places = std::vector<std::string>;

// [SECTION] Where objects are stored

TEST_F(VxQuadTreeTest, ObjectsGoToTheQuadrantsTheyFitOrOverlap) {
    // Set before recycle(), since the smallest node size is worked out from the root's size and
    // this value when the root is made.
    VxQuadTree::divisions = 6;
    Ref<VxQuadTree> root = VxQuadTree::recycle(0, 0, 1300, 740);
    EXPECT_EQ(VxQuadTree::get_min(), 170);  // floor(2040 / 12)

    // Children 650 by 370, then 325 by 185 (185 > 170 still divides), then 162.5 by 92.5 (no).
    struct Case {
        const char* what;
        Float x, y, w, h;
        Places places;
    };
    // Example: the object at x 640 to 660 crosses the middle at 650. On the west side it lies in
    // 0..650, then 325..650, then 487.5..650, which gives nw.ne.ne; on the east side it lies in
    // 650..1300, 650..975 and 650..812.5, which gives ne.nw.nw. An object outside the root is
    // stored nowhere.
    const Case cases[] = {
        {"deep in the north-west", 10, 10, 20, 20, {"nw.nw.nw"}},
        {"deep in the south-east", 1200, 700, 20, 20, {"se.se.se"}},
        {"across the root's middle", 640, 10, 20, 20, {"nw.ne.ne", "ne.nw.nw"}},
        // The right edge on the midpoint: no complete fit, and no overlap with the east.
        {"right edge on the midpoint", 600, 10, 50, 20, {"nw.ne.ne"}},
        {"covering the root", 0, 0, 1300, 740, {""}},
        {"larger than the root", -5, -5, 2000, 2000, {""}},
        {"outside the root", 2000, 2000, 10, 10, {}},
    };
    ObjectGroup group;
    std::vector<Ref<VxObject>> objects;
    for (const Case& c : cases) objects.push_back(group.add(object(c.x, c.y, c.w, c.h)));
    root->load(&group);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        Places places = placesOf(*root, objects[i]);
        // The object covering the root is also in every child that existed or came later.
        if (i >= 4 && !places.empty()) places.resize(1);
        EXPECT_EQ(places, cases[i].places);
    }
    root->destroy();
}

TEST_F(VxQuadTreeTest, ARootThatCannotSubdivideHoldsEverything) {
    VxQuadTree::divisions = 1;
    // The minimum is (100 + 100) / (2 * 1) = 100, and a side of 100 is not greater than that, so
    // the root stays undivided.
    Ref<VxQuadTree> root = VxQuadTree::recycle(0, 0, 100, 100);  // _min = 100
    EXPECT_FALSE(root->get_canSubdivide());
    ObjectGroup group;
    auto inside = group.add(object(10, 10, 5, 5));
    auto outside = group.add(object(500, 500, 5, 5));
    root->load(&group);
    EXPECT_EQ(placesOf(*root, inside), Places{""});
    // Unlike a root that divides, this one also keeps an object lying outside its bounds.
    EXPECT_EQ(placesOf(*root, outside), Places{""});
    EXPECT_FALSE(root->get_northWest());
    root->destroy();
}

TEST_F(VxQuadTreeTest, ChildrenCopyTheListsOfTheirParent) {
    VxQuadTree::divisions = 6;
    // Both orders must end in the same tree. Big first, the children made for the small object
    // copy the big one from their parent; small first, the big object has to be handed down to
    // children that already exist.
    for (bool bigFirst : {true, false}) {
        SCOPED_TRACE(bigFirst ? "big first" : "small first");
        pairs.clear();
        Ref<VxQuadTree> root = VxQuadTree::recycle(0, 0, 1300, 740);
        ObjectGroup group;
        auto big = object(0, 0, 1300, 740);
        auto small = object(10, 10, 20, 20);
        group.add(bigFirst ? big : small);
        group.add(bigFirst ? small : big);
        root->load(&group, nullptr, record());
        // Just the north-west chain appears, as the small object called for no other children.
        EXPECT_EQ(placesOf(*root, big), (Places{"", "nw", "nw.nw", "nw.nw.nw"}));
        EXPECT_EQ(placesOf(*root, small), (Places{"nw.nw.nw"}));
        // The pair meets in the one node holding both.
        EXPECT_TRUE(root->execute());
        EXPECT_EQ(pairs.size(), 1u);
        root->destroy();
    }
}

// [SECTION] Pairs

TEST_F(VxQuadTreeTest, HullsOverlapStrictlyAndSweepOverTheLastStep) {
    struct Case {
        const char* what;
        Float ax, ay, lastAx, lastAy;
        bool overlaps;
    };
    // b is a 10 by 10 square at (100, 100); a is 10 by 10 too.
    for (const Case& c :
         {Case{"apart", 50, 50, 50, 50, false}, Case{"touching", 90, 100, 90, 100, false},
          Case{"overlapping by a pixel", 91, 100, 91, 100, true},
          Case{"swept through", 150, 100, 50, 100, true}, Case{"swept past above", 150, 50, 50, 50, false}}) {
        SCOPED_TRACE(c.what);
        pairs.clear();
        auto a = object(c.ax, c.ay, 10, 10);
        // The hull spans the last and the current position. Moving from x 50 to 150, a covers 50
        // to 160 and so crosses b at 100 to 110, though it overlaps b at neither end. From x 90
        // its right edge is exactly 100, which merely touches.
        a->last->set(c.lastAx, c.lastAy);
        auto b = object(100, 100, 10, 10);
        EXPECT_EQ(VxG::overlap(a.get(), b.get(), record()), c.overlaps);
        EXPECT_EQ(pairs.size(), c.overlaps ? 1u : 0u);
    }
}

TEST_F(VxQuadTreeTest, OneGroupIsTestedAgainstItselfAndTwoAgainstEachOther) {
    ObjectGroup heroes, enemies;
    // On the x axis these cover 100..110, 105..115 and 108..118, so each of the three overlaps the
    // other two; the one at 900 meets none of them.
    auto h1 = heroes.add(object(100, 100, 10, 10));
    auto h2 = heroes.add(object(105, 100, 10, 10));
    auto e1 = enemies.add(object(108, 100, 10, 10));
    auto far = enemies.add(object(900, 600, 10, 10));

    // Given twice, the group is tested within itself: each pair once.
    EXPECT_TRUE(VxG::overlap(&heroes, &heroes, record()));
    EXPECT_EQ(pairs, (std::vector<Pair>{{h1.get(), h2.get()}}));

    pairs.clear();
    EXPECT_TRUE(VxG::overlap(&heroes, &enemies, record()));
    // Heroes come first in each pair, as the first group given, and the two heroes are not paired
    // with each other here.
    EXPECT_EQ(pairs, (std::vector<Pair>{{h1.get(), e1.get()}, {h2.get(), e1.get()}}));

    // The processing callback decides which pairs count; the notify callback hears of those.
    pairs.clear();
    Int asked = 0;
    EXPECT_FALSE(VxG::overlap(&heroes, &enemies, record(), [&](VxObject*, VxObject*) {
        ++asked;
        return false;
    }));
    // Asked for h1 and h2 against e1, but not for the distant enemy: the hull test comes before
    // the processing callback. With both pairs turned down, overlap() answers false.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(pairs.empty());

    // Objects that do not exist or do not collide take no part.
    pairs.clear();
    h2->set_exists(false);
    e1->set_allowCollisions(VxDirectionFlags::NONE);
    // The candidates left are h1 and the distant enemy, which do not meet.
    EXPECT_FALSE(VxG::overlap(&heroes, &enemies, record()));
    EXPECT_TRUE(pairs.empty());
    (void)far;
}

TEST_F(VxQuadTreeTest, NestedAndSpriteGroupsAreWalked) {
    auto outer = makeRef<VxGroup>();
    auto inner = makeRef<ObjectGroup>();
    auto sprites = makeRef<VxSpriteGroup>();
    auto a = inner->add(object(100, 100, 10, 10));
    auto s = sprites->add(makeRef<VxSprite>(105, 100));
    // Gives the sprite a 10 by 10 hull, so that 105..115 overlaps the plain object's 100..110.
    s->setSize(10, 10);
    outer->add(inner);
    outer->add(sprites);
    // A null second group tests the outer group within itself, so members of different inner
    // groups can meet. The object comes first because its group was added first.
    EXPECT_TRUE(VxG::overlap(outer.get(), nullptr, record()));
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, a.get());
    EXPECT_EQ(pairs[0].second, s.get());
}

TEST_F(VxQuadTreeTest, NothingLoadedNothingCalled) {
    ObjectGroup empty;
    // The failure inside the processing callback would catch even a call whose result was then
    // thrown away.
    EXPECT_FALSE(VxG::overlap(&empty, nullptr, record(), [](VxObject*, VxObject*) -> Bool {
        ADD_FAILURE() << "called";
        return true;
    }));
    EXPECT_TRUE(pairs.empty());
}

// A pair held by two nodes meets twice: each node tests its own lists.
TEST_F(VxQuadTreeTest, APairHeldInTwoNodesIsReportedByEach) {
    // Both cross the root's vertical middle at x = 640.
    auto a = object(635, 100, 20, 10);
    auto b = object(638, 100, 20, 10);
    ObjectGroup group;
    group.add(a);
    group.add(b);
    // The root starts at x = -10 and is 1300 wide, so its middle is -10 + 650 = 640. Both objects
    // are therefore stored on the west and on the east side.
    EXPECT_TRUE(VxG::overlap(&group, nullptr, record()));
    // A notify callback has to cope with hearing of the same pair again within one query.
    EXPECT_EQ(pairs.size(), 2u);
}

// [SECTION] Pools and safety

TEST_F(VxQuadTreeTest, QueriesReturnTheirNodesAndItemsToThePools) {
    ObjectGroup group;
    // Spreads the objects over the whole world, so that the query needs several nodes and more
    // list items than there are objects.
    for (int i = 0; i < 50; ++i) group.add(object(i * 25.0, (i % 7) * 90.0, 30, 30));
    // The first query fills the pools. An equal one afterwards must find enough there and put
    // everything back: a lower count would mean lost nodes, a higher one needless new ones.
    VxG::overlap(&group);
    const Int nodes = VxQuadTree::get_numCached();
    const Int items = VxLinkedList::get_numCached();
    EXPECT_GT(nodes, 1);
    EXPECT_GT(items, 50);
    VxG::overlap(&group);
    EXPECT_EQ(VxQuadTree::get_numCached(), nodes);
    EXPECT_EQ(VxLinkedList::get_numCached(), items);
    // Nothing of a query's callbacks is kept after it.
    auto held = std::make_shared<int>(0);
    VxG::overlap(&group, nullptr, [held](VxObject*, VxObject*) {});
    // Only the test's own pointer is left, so neither the tree nor a pooled node still holds the
    // callback's capture.
    EXPECT_EQ(held.use_count(), 1);

    // Emptied so that the count of 1 below can come from the one root alone.
    VxQuadTree::clearCache();
    VxLinkedList::clearCache();
    EXPECT_EQ(VxQuadTree::get_numCached(), 0);
    EXPECT_EQ(VxLinkedList::get_numCached(), 0);

    // A second destroy of a node or a list item changes nothing.
    Ref<VxQuadTree> root = VxQuadTree::recycle(0, 0, 100, 100);
    root->destroy();
    root->destroy();
    EXPECT_EQ(VxQuadTree::get_numCached(), 1);
    VxLinkedList* item = VxLinkedList::recycle();
    item->next = VxLinkedList::recycle();
    // Taken while both items are out of the pool. Destroying the first also returns the one linked
    // behind it, which makes two; a repeated destroy must not add them again.
    const Int before = VxLinkedList::get_numCached();
    item->destroy();
    item->destroy();
    EXPECT_EQ(VxLinkedList::get_numCached(), before + 2);
}

TEST_F(VxQuadTreeTest, CallbacksMayDropObjectsButNotStartAnotherQuery) {
    auto group = makeRef<ObjectGroup>();
    auto a = group->add(object(100, 100, 10, 10));
    group->add(object(105, 100, 10, 10));
    group->add(object(108, 100, 10, 10));
    // Gives up the test's own reference to the first object.
    a = nullptr;

    Int notified = 0;
    Bool nested = true;
    // The three hulls overlap one another, which makes three pairs. All are reported although the
    // callback removes members, because the query works on the lists filled when it loaded.
    EXPECT_TRUE(VxG::overlap(group.get(), nullptr, [&](VxObject* first, VxObject* second) {
        ++notified;
        // The inner call must answer false and leave a trace, while the outer query carries on.
        nested = VxG::overlap(first, second);
        // Dropped from its group, the object stays alive until the query ends.
        group->remove(second, true);
        // Touches the removed object to show that it is still usable.
        second->set_x(second->x);
    }));
    EXPECT_FALSE(nested);
    EXPECT_EQ(notified, 3);
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces.back().message,
              "an overlap query cannot start inside the callbacks of another; refused");

    // A throwing callback still leaves the tree pooled and the next query free to run.
    group->add(object(101, 100, 10, 10));
    auto held = std::make_shared<int>(0);
    EXPECT_THROW(VxG::overlap(group.get(), nullptr, [held](VxObject*, VxObject*) { throw Error("boom"); }),
                 Error);
    // The capture is released on the way out of the exception as well.
    EXPECT_EQ(held.use_count(), 1);
    group->add(object(101, 100, 10, 10));
    EXPECT_TRUE(VxG::overlap(group.get()));
}

TEST_F(VxQuadTreeTest, OddDivisionsAndWorldBoundsStillEnd) {
    const Float endless = std::numeric_limits<Float>::infinity();
    struct Case {
        const char* what;
        Int divisions;
        Float size;
    };
    // With the minimum being (width + height) / (2 * divisions), zero divisions has no quotient, a
    // world of 4 gives 8 / 12, which floors to 0, and 3e10 gives 5e9, beyond 32 bits. Halving an
    // infinite side leaves it infinite. In each case the query must still end and find the pair.
    for (const Case& c :
         {Case{"no divisions", 0, 1000}, Case{"negative divisions", -3, 1000}, Case{"a tiny world", 6, 4},
          Case{"a world past the integer minimum", 6, 3e10}, Case{"an endless world", 6, endless}}) {
        SCOPED_TRACE(c.what);
        ObjectGroup group;
        group.add(object(1, 1, 1, 1));
        group.add(object(1.5, 1, 1, 1));
        VxG::worldDivisions = c.divisions;
        VxG::worldBounds->set(0, 0, c.size, c.size);
        pairs.clear();
        EXPECT_TRUE(VxG::overlap(&group, nullptr, record()));
        // Not an exact count, since a pair stored in several nodes is reported by each.
        EXPECT_FALSE(pairs.empty());
    }
    // Traces pile up across the loop, so this is the total for all five cases.
    EXPECT_EQ(traces.size(), 2u);
}

}  // namespace
