/*
 * Replaces the global operator new and delete with versions over malloc and free that bump relaxed
 * atomic counters and a per-thread one. Slab heap blocks arrive through pelloxSlabAllocated, which
 * feeds the thread count and the traces; the process-wide totals add the slab heap's own figures
 * when they are read. While an AllocationTrace is alive, gTracing is above zero and both paths
 * also pass through record(), which stores call stacks in a fixed table that is written out at
 * exit.
 */
#include "bench/support/AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/core/SlabHeap.h"

std::atomic<long> gAllocations{0};
std::atomic<long> gLive{0};

namespace {
// This thread's allocations, the slab heap's included.
thread_local long tAllocations = 0;
}  // namespace

// [SECTION] Traces

namespace {

constexpr int TRACE_DEPTH = 24;
constexpr int TRACE_RECORDS = 8192;

struct TraceRecord {
    unsigned long size;
    bool slab;
    int depth;
    void* frames[TRACE_DEPTH];
};

// Fixed storage, so recording never allocates.
TraceRecord gRecords[TRACE_RECORDS];
std::atomic<int> gRecorded{0};
std::atomic<int> gTracing{0};
// Set while record() runs: if backtrace() allocates, the nested operator new is still counted, but
// its record() returns at once instead of recursing.
thread_local bool tInHook = false;
const char* gTracePath = nullptr;

void writeTraces() {
    std::FILE* out = std::fopen(gTracePath, "w");
    if (!out) return;
    // The program itself is named as it was started; addr2line wants its path.
    char exe[4096] = {};
    const ssize_t exeLength = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (exeLength > 0) exe[exeLength] = '\0';
    const int n = std::min(gRecorded.load(), TRACE_RECORDS);
    std::fprintf(out, "# %d allocations (%d recorded)\n", gRecorded.load(), n);
    for (int i = 0; i < n; ++i) {
        const TraceRecord& r = gRecords[i];
        std::fprintf(out, "alloc %lu%s\n", r.size, r.slab ? " slab" : "");
        // Frame 0 is operator new itself.
        for (int f = 1; f < r.depth; ++f) {
            Dl_info info{};
            if (dladdr(r.frames[f], &info) && info.dli_fname) {
                // A return address points after the call: one byte back is inside it.
                const auto offset =
                    reinterpret_cast<char*>(r.frames[f]) - static_cast<char*>(info.dli_fbase) - 1;
                // dladdr can give the main program as a relative name such as ./bench, so a name
                // without a leading slash is replaced by the path from /proc/self/exe, if that was
                // readable.
                const char* module = info.dli_fname[0] != '/' && exeLength > 0 ? exe : info.dli_fname;
                std::fprintf(out, "  %s 0x%tx\n", module, offset);
            } else {
                std::fprintf(out, "  ? %p\n", r.frames[f]);
            }
        }
    }
    std::fclose(out);
}

void record(std::size_t size, bool slab) {
    if (tInHook) return;
    tInHook = true;
    // The fetch_add gives concurrent threads different slots without a lock. The count keeps
    // rising once the table is full, so the file's header can tell how many stacks were dropped.
    const int i = gRecorded.fetch_add(1, std::memory_order_relaxed);
    if (i < TRACE_RECORDS) {
        TraceRecord& r = gRecords[i];
        r.size = size;
        r.slab = slab;
        r.depth = backtrace(r.frames, TRACE_DEPTH);
    }
    tInHook = false;
}

}  // namespace

int allocationTraceMark() { return gRecorded.load(std::memory_order_relaxed); }

// With 10 recorded and a mark of 6, the next trace overwrites slot 6. A negative mark, or one not
// below the current count, changes nothing.
void allocationTraceRewind(int mark) {
    if (mark >= 0 && mark < gRecorded.load(std::memory_order_relaxed))
        gRecorded.store(mark, std::memory_order_relaxed);
}

AllocationTrace::AllocationTrace() {
    // Runs once, for the first AllocationTrace, so the variable is read a single time.
    static const bool wanted = [] {
        gTracePath = std::getenv("PELLOX_ALLOC_TRACE");
        if (!gTracePath || !*gTracePath) return false;
        // The unwinder loads itself on its first call, which allocates: do that now.
        void* warm[2];
        backtrace(warm, 2);
        std::atexit(writeTraces);
        return true;
    }();
    // A count rather than a flag, so overlapping traces keep recording until the last one ends.
    if (wanted) gTracing.fetch_add(1, std::memory_order_relaxed);
}

AllocationTrace::~AllocationTrace() {
    // Tests the same condition as the constructor, so the count drops only where it was raised.
    if (gTracePath && *gTracePath) gTracing.fetch_sub(1, std::memory_order_relaxed);
}

// The slab heap's blocks are traced as well.
extern "C" void pelloxSlabAllocated(size_t size) {
    // gAllocations and gLive stay untouched here: allocationCount() and liveAllocationCount() add
    // the slab heap's numbers, and the blocks would count twice.
    ++tAllocations;
    if (gTracing.load(std::memory_order_relaxed) > 0) record(size, true);
}

// [SECTION] The counting allocator

// Out of line, so that the compiler does not pair malloc with free at call sites.
[[gnu::noinline]] void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gLive.fetch_add(1, std::memory_order_relaxed);
    ++tAllocations;
    if (gTracing.load(std::memory_order_relaxed) > 0) record(size, false);
    // malloc(0) may return null, which would look like a failure, so an empty request takes one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept {
    // Deleting null is legal and frees nothing, so it must not lower the live count.
    if (p) gLive.fetch_sub(1, std::memory_order_relaxed);
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

// The aligned forms, which over-aligned types and the engine's inline vectors use.
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t al) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gLive.fetch_add(1, std::memory_order_relaxed);
    ++tAllocations;
    if (gTracing.load(std::memory_order_relaxed) > 0) record(size, false);
    const auto a = static_cast<std::size_t>(al);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64
    // become 128. A size of 0 rounds to 0, so one whole alignment unit is added.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a + (size ? 0 : a))) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t al) {
    return operator new(size, al);
}
// Memory from aligned_alloc is released with free, so the plain delete serves here too.
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    operator delete(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    operator delete(p);
}

long allocationCount() {
    return gAllocations.load(std::memory_order_relaxed) +
           static_cast<long>(platform::SlabHeap::allocations());
}
long threadAllocationCount() { return tAllocations; }
long liveAllocationCount() {
    return gLive.load(std::memory_order_relaxed) + static_cast<long>(platform::SlabHeap::liveBlocks());
}
