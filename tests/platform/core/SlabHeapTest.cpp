/*
 * Checks SlabHeap through its counters and the addresses it returns: freed blocks are reused
 * within their size class, steady use takes no more chunks, and objects made with makeRef return
 * their blocks. The caller passes the size again on release, and it must fall in the class the
 * block came from. Counters are compared with a value taken at the start, because other live
 * objects may already hold blocks.
 */
#include "platform/core/SlabHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "platform/core/RefCounted.h"

using platform::SlabHeap;

namespace {

struct Blob : platform::RefCounted {
    explicit Blob(int v) : value(v) {}
    int value;
    // The payload puts the object above 200 bytes, so the test does not run on the smallest
    // blocks.
    char payload[200] = {};
};

}  // namespace

TEST(SlabHeapTest, FreedBlocksAreHandedOutAgainAndSizesNeverShareAClass) {
    if (!SlabHeap::enabled()) GTEST_SKIP() << "the sanitizer build uses the system allocator";
    const int64_t live = SlabHeap::liveBlocks();
    void* a = SlabHeap::allocate(100);
    void* b = SlabHeap::allocate(100);
    EXPECT_EQ(SlabHeap::liveBlocks(), live + 2);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % SlabHeap::BLOCK_ALIGN, 0u);
    // 100 bytes take a block of 128: the whole block is usable.
    std::memset(a, 0xAB, 128);
    // Filling both blocks to the end would overwrite a neighbour if their 128 bytes overlapped.
    std::memset(b, 0xCD, 128);
    SlabHeap::release(a, 100);
    EXPECT_EQ(SlabHeap::allocate(65), a) << "the same size class takes the freed block";
    void* small = SlabHeap::allocate(64);
    EXPECT_NE(small, a);
    EXPECT_NE(small, b);
    SlabHeap::release(small, 64);
    // The block was first taken with 100 and is now held with 65; both sizes belong to the 128
    // class.
    SlabHeap::release(a, 65);
    SlabHeap::release(b, 100);
    EXPECT_EQ(SlabHeap::liveBlocks(), live);
}

TEST(SlabHeapTest, ASteadyChurnTakesNoNewChunks) {
    if (!SlabHeap::enabled()) GTEST_SKIP() << "the sanitizer build uses the system allocator";
    std::vector<void*> blocks;
    auto round = [&] {
        for (size_t size : {24, 200, 600, 2048})
            for (int i = 0; i < 500; ++i) blocks.push_back(SlabHeap::allocate(size));
        // All 2000 blocks of a round are live here, so a repeated address would mean one block was
        // handed out twice.
        std::set<void*> distinct(blocks.begin(), blocks.end());
        EXPECT_EQ(distinct.size(), blocks.size());
        size_t i = 0;
        // Sizes are visited in the same order as above, so index i meets each block with the size
        // it was allocated with.
        for (size_t size : {24, 200, 600, 2048})
            for (int k = 0; k < 500; ++k) SlabHeap::release(blocks[i++], size);
        blocks.clear();
    };
    // The first round may take chunks; the 20 after it must manage with those, as everything has
    // been released in between.
    round();
    const int64_t chunks = SlabHeap::chunks();
    for (int r = 0; r < 20; ++r) round();
    EXPECT_EQ(SlabHeap::chunks(), chunks);
}

TEST(SlabHeapTest, LargeAndSharedObjectsRoundTrip) {
    // Larger than any class: served by the system allocator, released to it.
    void* big = SlabHeap::allocate(SlabHeap::LARGEST_BLOCK + 1);
    std::memset(big, 1, SlabHeap::LARGEST_BLOCK + 1);
    SlabHeap::release(big, SlabHeap::LARGEST_BLOCK + 1);
    // Shared objects come from the heap and go back to it when their last handle goes.
    const int64_t live = SlabHeap::liveBlocks();
    {
        std::vector<platform::Ref<Blob>> blobs;
        for (int i = 0; i < 1000; ++i) blobs.push_back(platform::makeRef<Blob>(i));
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(blobs[i]->value, i);
        if (SlabHeap::enabled()) {
            EXPECT_EQ(SlabHeap::liveBlocks(), live + 1000);
        }
    }
    EXPECT_EQ(SlabHeap::liveBlocks(), live);
}
