#include <gtest/gtest.h>

#include <set>

#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPool.h"

using namespace vexel;

namespace {

struct Item : RefCounted, IVxDestroyable {
    int destroyed = 0;
    int serial = nextSerial++;
    void destroy() override { ++destroyed; }
    static inline int nextSerial = 0;
};

}  // namespace

TEST(VxPool, GetMakesNewElementWhenEmpty) {
    VxPool<Item> pool;
    Ref<Item> a = pool.get();
    ASSERT_TRUE(a);
    EXPECT_EQ(pool.get_length(), 0);
    EXPECT_EQ(a->destroyed, 0);

    static int made;
    made = 0;
    VxPool<Item> custom([] {
        ++made;
        return makeRef<Item>();
    });
    custom.get();
    custom.preAllocate(2);
    EXPECT_EQ(made, 3);
}

TEST(VxPool, PutStoresEachElementOnceWhileAvailable) {
    VxPool<Item> pool;
    Ref<Item> a = makeRef<Item>();
    pool.put(a);
    pool.put(a);
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(a->destroyed, 1);

    // Taken again, its stale entry stays behind; a new put must still store it.
    EXPECT_EQ(pool.get(), a);
    pool.put(a);
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(a->destroyed, 2);

    // The stale entry of a sits above the available b: putting a stores it again.
    Ref<Item> b = makeRef<Item>();
    EXPECT_EQ(pool.get(), a);
    pool.put(b);
    pool.put(a);
    EXPECT_EQ(pool.get_length(), 2);
    EXPECT_EQ(pool.get(), a);
    EXPECT_EQ(pool.get(), b);

    pool.put(nullptr);
    pool.putUnsafe(nullptr);
    EXPECT_EQ(pool.get_length(), 0);
}

TEST(VxPool, PutUnsafeStoresDuplicates) {
    VxPool<Item> pool;
    Ref<Item> a = makeRef<Item>();
    pool.putUnsafe(a);
    pool.putUnsafe(a);
    EXPECT_EQ(pool.get_length(), 2);
    EXPECT_EQ(a->destroyed, 2);
    EXPECT_EQ(pool.get(), a);
    EXPECT_EQ(pool.get(), a);
}

TEST(VxPool, PreAllocateAndClear) {
    VxPool<Item> pool;
    pool.preAllocate(0);
    pool.preAllocate(-2);
    EXPECT_EQ(pool.get_length(), 0);

    pool.preAllocate(3);
    EXPECT_EQ(pool.get_length(), 3);
    Ref<Item> first = pool.get(), second = pool.get(), third = pool.get();
    EXPECT_GT(first->serial, second->serial);  // last made comes out first
    EXPECT_GT(second->serial, third->serial);
    EXPECT_EQ(first->destroyed + second->destroyed + third->destroyed, 0);

    pool.put(first);
    pool.put(second);
    pool.put(third);
    std::vector<Ref<Item>> old = pool.clear();
    EXPECT_GE(old.size(), 3u);
    EXPECT_EQ(pool.get_length(), 0);
    Ref<Item> fresh = pool.get();
    EXPECT_EQ(std::set<Item*>({first.get(), second.get(), third.get()}).count(fresh.get()), 0u);
    for (auto& e : old) EXPECT_EQ(e->destroyed, 1);
}
