// The benchmarks' counting allocator: every program links AllocationCounter.cpp, which
// replaces the global operator new and delete. Read the counters around a timed loop to show
// that it allocates nothing. Shared engine objects come from the slab heap; its blocks are
// counted too.
//
// To find where allocations come from, run a benchmark with PELLOX_ALLOC_TRACE=<file> and
// mark its measured window with AllocationTrace: every operator new inside it records its
// return addresses, written to the file at exit as module+offset lines (one block per
// allocation), ready for addr2line (see scripts/alloc-trace).
#pragma once

#include <atomic>

// Counts of the global operator new alone.
extern std::atomic<long> gAllocations;
extern std::atomic<long> gLive;

// Allocations made since the program started, and allocations not yet freed: the system
// allocator's and the slab heap's.
long allocationCount();
// The calling thread's share of allocationCount(): what a frame run on this thread allocates,
// whatever the save, presence or decoding threads do meanwhile.
long threadAllocationCount();
long liveAllocationCount();

// The traces recorded so far, and dropping those recorded since such a mark: a test that
// learns after a frame that the frame is not one it checks drops the frame's traces.
int allocationTraceMark();
void allocationTraceRewind(int mark);

// Records the call stacks of the allocations made while one is alive (on any thread), when
// PELLOX_ALLOC_TRACE names a file; otherwise costs a relaxed load per allocation.
class AllocationTrace {
public:
    AllocationTrace();
    ~AllocationTrace();
    AllocationTrace(const AllocationTrace&) = delete;
    AllocationTrace& operator=(const AllocationTrace&) = delete;
};
