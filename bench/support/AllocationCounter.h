// The benchmarks' counting allocator: every program links AllocationCounter.cpp, which
// replaces the global operator new and delete. Read the counters around a timed loop to show
// that it allocates nothing.
#pragma once

#include <atomic>

// Allocations made since the program started.
extern std::atomic<long> gAllocations;
// Allocations not yet freed.
extern std::atomic<long> gLive;
