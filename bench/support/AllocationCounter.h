// The benchmarks' counting allocator: every program links AllocationCounter.cpp, which
// replaces the global operator new and delete. Read the counters around a timed loop to show
// that it allocates nothing. Shared engine objects come from the slab heap; its blocks are
// counted too.
#pragma once

#include <atomic>

// Counts of the global operator new alone.
extern std::atomic<long> gAllocations;
extern std::atomic<long> gLive;

// Allocations made since the program started, and allocations not yet freed: the system
// allocator's and the slab heap's.
long allocationCount();
long liveAllocationCount();
