#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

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

TEST(VxPool, StorageHasRoomForEveryElementItMade) {
    // Elements taken out in a burst (a song's notes made) and given back one by one later
    // (the notes destroyed in play frames): the storage never grows while they come back.
    for (int taken : {1, 7, 16, 17, 100, 1000}) {
        SCOPED_TRACE(taken);
        VxPool<Item> pool;
        pool.preAllocate(3);
        std::vector<Ref<Item>> out;
        for (int i = 0; i < taken; ++i) out.push_back(pool.get());
        const Int room = pool.get_capacity();
        EXPECT_GE(room, std::max(taken, 3));
        for (const Ref<Item>& e : out) pool.putUnsafe(e);
        EXPECT_EQ(pool.get_length(), std::max(taken, 3));
        EXPECT_EQ(pool.get_capacity(), room);
        // Taken and given back again, the same storage serves.
        for (Ref<Item>& e : out) e = pool.get();
        for (const Ref<Item>& e : out) pool.put(e);
        EXPECT_EQ(pool.get_capacity(), room);
    }
    // Elements made elsewhere still find room, by growing.
    VxPool<Item> pool;
    for (int i = 0; i < 40; ++i) pool.putUnsafe(makeRef<Item>());
    EXPECT_EQ(pool.get_length(), 40);
    EXPECT_GE(pool.get_capacity(), 40);
}
