/*
 * Exercises the release helpers with small fakes that count calls instead of freeing anything.
 * Each test keeps its own reference to an object, so the counters can be read after a helper has
 * returned null or emptied a list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vexel/util/IVxPooled.h"
#include "vexel/util/VxDestroyUtil.h"

using namespace vexel;

namespace {

// Separate counters show whether an object was destroyed or returned to its pool.
struct Thing : RefCounted, IVxPooled {
    int destroyed = 0, puts = 0;
    void destroy() override { ++destroyed; }
    void put() override { ++puts; }
};

// Destroying it removes its neighbour from the shared list, as owners often do.
struct Remover : RefCounted, IVxDestroyable {
    std::vector<Ref<Remover>>* list = nullptr;
    int destroyed = 0;
    void destroy() override {
        ++destroyed;
        // The size check keeps at least one entry, so the sole remaining object cannot remove
        // itself from the list while it is being destroyed.
        if (list && list->size() > 1) list->pop_back();
    }
};

struct FakeBitmap : RefCounted {
    Int width, height;
    int disposed = 0;
    FakeBitmap(Int w, Int h) : width(w), height(h) {}
    void dispose() { ++disposed; }
};

// Links are raw pointers that own nothing; the references held by the test keep the nodes alive.
struct Node : RefCounted {
    Node* parent = nullptr;
    std::vector<Node*> children;
    void addChild(Node* c) {
        children.push_back(c);
        c->parent = this;
    }
    // Climbs the parent links from the given node, so a node contains itself and its descendants
    // at any depth, while null is contained in nothing.
    bool contains(Node* c) const {
        for (; c; c = c->parent)
            if (c == this) return true;
        return false;
    }
    int removed = 0;
    // Only counts the call and leaves the links alone, so a test sees whether the helper got past
    // its ancestor check.
    void removeChild(Node*) { ++removed; }
};

}  // namespace

TEST(VxDestroyUtil, ReleasesAndReturnsNull) {
    Ref<Thing> t = makeRef<Thing>();
    Ref<Thing> field = t;
    field = VxDestroyUtil::destroy(field);
    EXPECT_FALSE(field);
    EXPECT_EQ(t->destroyed, 1);
    field = t;
    field = VxDestroyUtil::put(field);
    EXPECT_FALSE(field);
    EXPECT_EQ(t->puts, 1);

    EXPECT_EQ(VxDestroyUtil::destroy(Ref<Thing>()), nullptr);
    // Raw pointers are accepted as well as references.
    EXPECT_EQ(VxDestroyUtil::put(static_cast<Thing*>(nullptr)), nullptr);
}

TEST(VxDestroyUtil, ArraysSkipNullsAndEndEmpty) {
    Ref<Thing> a = makeRef<Thing>(), b = makeRef<Thing>();
    std::vector<Ref<Thing>> things{a, nullptr, b};
    // Points at the caller's own vector, to show that it is emptied in place.
    const auto* storage = &things;
    VxDestroyUtil::destroyArray(things);
    EXPECT_EQ(a->destroyed, 1);
    EXPECT_EQ(b->destroyed, 1);
    EXPECT_TRUE(storage->empty());

    things = {a, nullptr, b};
    VxDestroyUtil::putArray(&things);
    EXPECT_EQ(a->puts + b->puts, 2);
    EXPECT_TRUE(things.empty());
    EXPECT_EQ(VxDestroyUtil::destroyArray(static_cast<std::vector<Ref<Thing>>*>(nullptr)), nullptr);

    // The length is read again after every destroy.
    std::vector<Ref<Remover>> list{makeRef<Remover>(), makeRef<Remover>(), makeRef<Remover>()};
    // This extra reference keeps the third object alive after it is popped. Destroying the first
    // shrinks the list from 3 to 2, so a loop with a stored length would run past the end.
    Ref<Remover> last = list[2];
    list[0]->list = &list;
    VxDestroyUtil::destroyArray(list);
    EXPECT_EQ(last->destroyed, 0);
    EXPECT_TRUE(list.empty());
}

TEST(VxDestroyUtil, DisposeIfNotEqualKeepsOnlyTheExactSize) {
    Ref<FakeBitmap> bmp = makeRef<FakeBitmap>(64, 32);
    EXPECT_EQ(VxDestroyUtil::disposeIfNotEqual(bmp, 64, 32), bmp);
    EXPECT_EQ(bmp->disposed, 0);
    EXPECT_EQ(VxDestroyUtil::disposeIfNotEqual(bmp, 64, 33), nullptr);
    EXPECT_EQ(bmp->disposed, 1);
    EXPECT_EQ(VxDestroyUtil::disposeIfNotEqual(Ref<FakeBitmap>(), 64, 32), nullptr);
    EXPECT_EQ(VxDestroyUtil::dispose(bmp), nullptr);
    // The plain helper disposes again without asking whether it was done before, so the count goes
    // from 1 to 2.
    EXPECT_EQ(bmp->disposed, 2);
}

TEST(VxDestroyUtil, RemoveChildOnlyFromItsAncestors) {
    Ref<Node> root = makeRef<Node>(), mid = makeRef<Node>(), leaf = makeRef<Node>(), other = makeRef<Node>();
    root->addChild(mid.get());
    mid->addChild(leaf.get());

    EXPECT_EQ(VxDestroyUtil::removeChild(root, other), nullptr);
    // The node outside the tree must not reach the container at all.
    EXPECT_EQ(root->removed, 0);
    EXPECT_EQ(VxDestroyUtil::removeChild(root, leaf), nullptr);  // below, not a direct child
    EXPECT_EQ(root->removed, 1);
    VxDestroyUtil::removeChild(Ref<Node>(), leaf);
    VxDestroyUtil::removeChild(root, Ref<Node>());
    EXPECT_EQ(root->removed, 1);
}
