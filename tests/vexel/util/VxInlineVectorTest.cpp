/*
 * Exercises an inline vector of capacity two with items that own heap memory, so that wrong
 * copying, moving or destroying has something to damage. Sizes below, at and above the capacity
 * take the items through both inline and heap storage, and a shared counter shows how many copies
 * are alive.
 */
#include "vexel/util/VxInlineVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using vexel::VxInlineVector;

namespace {
using Strings = VxInlineVector<std::string, 2>;
const std::string kLong = "a string long enough to live on the heap";
}  // namespace

TEST(VxInlineVectorTest, StaysInlineUpToItsCapacityThenGrowsKeepingItsItems) {
    Strings v;
    EXPECT_TRUE(v.empty());
    v.push_back("one");
    v.emplace_back(kLong);
    EXPECT_TRUE(v.isInline());
    v.push_back("three");
    EXPECT_FALSE(v.isInline());
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], "one");
    EXPECT_EQ(v[1], kLong);
    EXPECT_EQ(v.back(), "three");
    // Clearing after the growth checks that the vector can still be filled once it has left its
    // inline storage.
    v.clear();
    EXPECT_TRUE(v.empty());
    v.push_back("again");
    EXPECT_EQ(v.front(), "again");
}

TEST(VxInlineVectorTest, CopiesAndMovesOwnTheirItems) {
    for (size_t n : {1u, 2u, 5u}) {  // inline, full, on the heap
        SCOPED_TRACE(n);
        Strings a;
        for (size_t i = 0; i < n; ++i) a.push_back(kLong + std::to_string(i));
        Strings copy = a;
        copy[0] = "changed";
        EXPECT_EQ(a[0], kLong + "0");
        Strings moved = std::move(a);
        // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from vector is empty, and this checks it
        EXPECT_TRUE(a.empty());
        ASSERT_EQ(moved.size(), n);
        EXPECT_EQ(moved[n - 1], kLong + std::to_string(n - 1));
        // The target already holds an item, so a size of n afterwards shows that assignment
        // replaces the contents and does not append.
        Strings assigned;
        assigned.push_back("old");
        assigned = moved;
        EXPECT_EQ(assigned.size(), n);
        assigned = std::move(copy);
        EXPECT_EQ(assigned[0], "changed");
        a.push_back("reused after the move");
        EXPECT_EQ(a.size(), 1u);
    }
}

TEST(VxInlineVectorTest, DestroysEveryItemOnce) {
    auto counter = std::make_shared<int>(0);
    {
        VxInlineVector<std::shared_ptr<int>, 2> v;
        for (int i = 0; i < 4; ++i) v.push_back(counter);
        // Four copies in the vector plus the local counter make 5.
        EXPECT_EQ(counter.use_count(), 5);
        v.pop_back();
        EXPECT_EQ(counter.use_count(), 4);
    }
    EXPECT_EQ(counter.use_count(), 1);
}
