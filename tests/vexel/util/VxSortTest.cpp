/*
 * Checks how VxSort compares and sorts: the sign of the result in both orders, stability among
 * equal keys, and the few comparisons needed for sorted input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "vexel/util/VxSort.h"

using namespace vexel;

namespace {
struct Item : RefCounted {
    Float y;
    Int id;
    Item(Float y, Int id) : y(y), id(id) {}
};
}  // namespace

TEST(VxSort, ByValues) {
    EXPECT_EQ(VxSort::byValues(VxSort::ASCENDING, 1, 2), -1);
    EXPECT_EQ(VxSort::byValues(VxSort::DESCENDING, 1, 2), 1);
    EXPECT_EQ(VxSort::byValues(VxSort::ASCENDING, 2, 1), 1);
    EXPECT_EQ(VxSort::byValues(VxSort::ASCENDING, 3, 3), 0);
    // NaN is neither below nor above 3, so the result is 0, as for equal values.
    EXPECT_EQ(VxSort::byValues(VxSort::ASCENDING, NAN, 3), 0);
}

TEST(VxSort, StableSortByYKeepsEqualElementsInOrder) {
    // Sizes around the insertion-run length and beyond, with many equal keys.
    std::mt19937 gen(7);
    for (size_t n : {0u, 1u, 2u, 15u, 16u, 17u, 33u, 100u, 1000u}) {
        for (Int order : {VxSort::ASCENDING, VxSort::DESCENDING}) {
            std::vector<Ref<Item>> items;
            // The id records the input position. With only ten possible keys, more than ten
            // elements must contain ties, and rising ids within a tie prove stability.
            for (size_t i = 0; i < n; ++i) items.push_back(makeRef<Item>(Float(gen() % 10), Int(i)));
            VxSort::stableSort(
                items, [order](const Ref<Item>& a, const Ref<Item>& b) { return VxSort::byY(order, a, b); });
            ASSERT_EQ(items.size(), n);
            for (size_t i = 1; i < n; ++i) {
                // A null here would mean an element was moved out during the sort and not put
                // back.
                ASSERT_TRUE(items[i]) << n;
                Float prev = items[i - 1]->y, cur = items[i]->y;
                if (order == VxSort::ASCENDING)
                    ASSERT_LE(prev, cur) << n;
                else
                    ASSERT_GE(prev, cur) << n;
                if (prev == cur) {
                    ASSERT_LT(items[i - 1]->id, items[i]->id) << "order of equals, n=" << n;
                }
            }
        }
    }
}

TEST(VxSort, SortedInputComparesOncePerPair) {
    std::vector<Int> v(1000);
    for (Int i = 0; i < 1000; ++i) v[size_t(i)] = i;
    int compares = 0;
    VxSort::stableSort(v, [&](Int a, Int b) {
        ++compares;
        return VxSort::byValues(VxSort::ASCENDING, a, b);
    });
    // With r runs that is 1000 - r compares inside them and r - 1 at their boundaries, 999 in all.
    EXPECT_LT(compares, 1100);  // n - 1 within runs, one per run boundary
    for (Int i = 0; i < 1000; ++i) ASSERT_EQ(v[size_t(i)], i);
}
