#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "vexel/VxTypes.h"

namespace vexel {

// Sort orders and comparators for group sorting, and the stable sort they are used with.
class VxSort {
public:
    static constexpr Int ASCENDING = -1;  // smaller values first
    static constexpr Int DESCENDING = 1;  // larger values first

    // order when a < b, -order when a > b, else 0 (NaN included).
    static constexpr Int byValues(Int order, Float a, Float b) {
        if (a < b) return order;
        if (a > b) return -order;
        return 0;
    }

    // byValues on the objects' y (handles or pointers to anything with a y field).
    template <class P>
    static Int byY(Int order, const P& a, const P& b) {
        return byValues(order, a->y, b->y);
    }

    // Sorts in place by compare(a, b) < 0 meaning a before b; elements that compare equal
    // keep their order. Runs in O(n) on input that is already sorted and allocates only
    // when a list is longer than any sorted before with the same element type.
    template <class T, class Compare>
    static void stableSort(std::vector<T>& items, Compare&& compare) {
        const size_t n = items.size();
        if (n < 2) return;
        auto before = [&](const T& a, const T& b) { return compare(a, b) < 0; };
        for (size_t lo = 0; lo < n; lo += RUN) insertionSort(items, lo, std::min(lo + RUN, n), before);
        if (n <= RUN) return;

        // The scratch list keeps its storage between calls; a nested sort (from inside a
        // comparator) gets its own.
        static std::vector<T> shared;
        static bool busy = false;
        std::vector<T> local;
        std::vector<T>& scratch = busy ? local : shared;
        struct Claim {
            bool& flag;
            bool owner;
            ~Claim() {
                if (owner) flag = false;
            }
        } claim{busy, !busy};
        busy = true;
        for (size_t width = RUN; width < n; width *= 2) {
            for (size_t lo = 0; lo + width < n; lo += 2 * width) {
                size_t mid = lo + width, hi = std::min(lo + 2 * width, n);
                if (!before(items[mid], items[mid - 1])) continue;  // already in order
                merge(items, lo, mid, hi, scratch, before);
            }
        }
    }

private:
    static constexpr size_t RUN = 16;

    template <class T, class Before>
    static void insertionSort(std::vector<T>& items, size_t lo, size_t hi, Before& before) {
        for (size_t i = lo + 1; i < hi; ++i) {
            if (!before(items[i], items[i - 1])) continue;
            T value = std::move(items[i]);
            size_t j = i;
            do {
                items[j] = std::move(items[j - 1]);
                --j;
            } while (j > lo && before(value, items[j - 1]));
            items[j] = std::move(value);
        }
    }

    template <class T, class Before>
    static void merge(std::vector<T>& items, size_t lo, size_t mid, size_t hi, std::vector<T>& scratch,
                      Before& before) {
        // The left run moves out; the merge then fills items[lo..hi) from both runs.
        scratch.clear();
        for (size_t i = lo; i < mid; ++i) scratch.push_back(std::move(items[i]));
        size_t l = 0, r = mid, out = lo;
        const size_t leftEnd = scratch.size();
        while (l < leftEnd && r < hi) {
            if (before(items[r], scratch[l]))
                items[out++] = std::move(items[r++]);
            else
                items[out++] = std::move(scratch[l++]);
        }
        while (l < leftEnd) items[out++] = std::move(scratch[l++]);
        scratch.clear();
    }
};

}  // namespace vexel
