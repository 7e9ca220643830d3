#include "bench/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#include "platform/core/SlabHeap.h"

std::atomic<long> gAllocations{0};
std::atomic<long> gLive{0};

// Out of line, so that the compiler does not pair malloc with free at call sites.
[[gnu::noinline]] void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gLive.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (p) gLive.fetch_sub(1, std::memory_order_relaxed);
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

long allocationCount() {
    return gAllocations.load(std::memory_order_relaxed) +
           static_cast<long>(platform::SlabHeap::allocations());
}
long liveAllocationCount() {
    return gLive.load(std::memory_order_relaxed) + static_cast<long>(platform::SlabHeap::liveBlocks());
}
