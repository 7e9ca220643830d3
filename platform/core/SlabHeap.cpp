#include "platform/core/SlabHeap.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PELLOX_SLAB_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLOX_SLAB_BYPASS 1
#endif
#endif

// Called for every block handed out when a program defines it (the benchmarks' allocation
// tracer does); no definition, no call.
extern "C" [[gnu::weak]] void pelloxSlabAllocated(size_t size);

namespace platform {

namespace {

constexpr size_t CLASSES = SlabHeap::LARGEST_BLOCK / SlabHeap::BLOCK_ALIGN;

struct FreeBlock {
    FreeBlock* next;
};

struct Heap {
    FreeBlock* free[CLASSES] = {};
    // The unused end of the newest chunk, shared by every size.
    char* bump = nullptr;
    char* bumpEnd = nullptr;
    int64_t allocations = 0;
    int64_t live = 0;
    int64_t chunks = 0;
};

Heap& heap() {
    // Never destroyed: objects may be released by other statics' destructors at exit.
    static Heap* h = new Heap();
    return *h;
}

#ifndef PELLOX_SLAB_BYPASS
size_t classOf(size_t size) { return (size + SlabHeap::BLOCK_ALIGN - 1) / SlabHeap::BLOCK_ALIGN - 1; }

bool refill(Heap& h) {
    void* chunk = std::aligned_alloc(SlabHeap::CHUNK_BYTES, SlabHeap::CHUNK_BYTES);
    if (!chunk) return false;
#ifdef MADV_HUGEPAGE
    madvise(chunk, SlabHeap::CHUNK_BYTES, MADV_HUGEPAGE);  // a hint; plain pages serve as well
#endif
    h.bump = static_cast<char*>(chunk);
    h.bumpEnd = h.bump + SlabHeap::CHUNK_BYTES;
    ++h.chunks;
    return true;
}
#endif

}  // namespace

void* SlabHeap::allocate(size_t size) {
#ifdef PELLOX_SLAB_BYPASS
    return ::operator new(size);
#else
    if (size == 0) size = 1;
    if (size > LARGEST_BLOCK) return ::operator new(size);
    if (pelloxSlabAllocated) pelloxSlabAllocated(size);
    Heap& h = heap();
    const size_t c = classOf(size);
    if (FreeBlock* b = h.free[c]) {
        h.free[c] = b->next;
        // The next block of the class is read by the next allocation: fetched ahead, as
        // freed blocks are mostly out of the cache.
        if (b->next) __builtin_prefetch(b->next, 1);
        ++h.allocations;
        ++h.live;
        return b;
    }
    const size_t bytes = (c + 1) * BLOCK_ALIGN;
    if (static_cast<size_t>(h.bumpEnd - h.bump) < bytes) {
        // The rest of the old chunk is given to the free lists of the sizes it can hold.
        while (h.bump && static_cast<size_t>(h.bumpEnd - h.bump) >= BLOCK_ALIGN) {
            const size_t rest = static_cast<size_t>(h.bumpEnd - h.bump);
            const size_t rc = classOf(rest < LARGEST_BLOCK ? rest - (rest % BLOCK_ALIGN) : LARGEST_BLOCK);
            auto* b = reinterpret_cast<FreeBlock*>(h.bump);
            b->next = h.free[rc];
            h.free[rc] = b;
            h.bump += (rc + 1) * BLOCK_ALIGN;
        }
        if (!refill(h)) throw std::bad_alloc();
    }
    void* p = h.bump;
    h.bump += bytes;
    ++h.allocations;
    ++h.live;
    return p;
#endif
}

void SlabHeap::release(void* p, size_t size) noexcept {
#ifdef PELLOX_SLAB_BYPASS
    (void)size;
    ::operator delete(p);
#else
    if (!p) return;
    if (size == 0) size = 1;
    if (size > LARGEST_BLOCK) {
        ::operator delete(p);
        return;
    }
    Heap& h = heap();
    const size_t c = classOf(size);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = h.free[c];
    h.free[c] = b;
    --h.live;
#endif
}

bool SlabHeap::enabled() {
#ifdef PELLOX_SLAB_BYPASS
    return false;
#else
    return true;
#endif
}

int64_t SlabHeap::allocations() { return heap().allocations; }
int64_t SlabHeap::liveBlocks() { return heap().live; }
int64_t SlabHeap::chunks() { return heap().chunks; }

}  // namespace platform
