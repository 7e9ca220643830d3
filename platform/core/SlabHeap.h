#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Memory for objects that are made and dropped in large numbers every frame (the shared
// engine objects: sprites, points, tweens, timers): blocks
// of a few fixed sizes carved out of 2 MiB chunks that the kernel is asked to back with huge
// pages. A freed block goes on its size's free list and is handed out again, so a steady
// churn takes no memory from the system allocator, and a long list of such objects spans few
// pages (one translation-buffer entry per chunk instead of one per 4 KiB).
//
// Main thread only, like the reference counts of the objects it holds. Chunks are kept for
// the life of the program. Sizes above the largest class, and every request in a build with
// the address sanitizer (so that it still sees each object), go to the system allocator.
class SlabHeap {
public:
    static constexpr size_t CHUNK_BYTES = size_t(2) << 20;
    static constexpr size_t BLOCK_ALIGN = 64;
    static constexpr size_t LARGEST_BLOCK = 2048;

    static void* allocate(size_t size);
    // size must be the size given to allocate.
    static void release(void* p, size_t size) noexcept;

    // Blocks handed out since the start, blocks handed out and not yet released, and chunks
    // taken from the system.
    static int64_t allocations();
    // False in a build with the address sanitizer: every request then goes to the system.
    static bool enabled();
    static int64_t liveBlocks();
    static int64_t chunks();
};

}  // namespace platform
