// A thousand running timers advanced by one step, one in twenty firing in each step.
// Heap allocations per step must be 0.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "vexel/util/VxTimer.h"
#include "vexel/util/VxTimerManager.h"

using namespace vexel;

static void BM_TimerManagerStep1000(benchmark::State& state) {
    const Float step = 1.0 / 120;
    auto manager = makeRef<VxTimerManager>();
    std::vector<Ref<VxTimer>> timers;
    long fired = 0;
    for (int i = 0; i < 1000; ++i) {
        auto t = makeRef<VxTimer>(manager.get());
        // Twenty steps per loop, with the starts spread so that 50 fire in each step.
        t->start(
            20 * step, [&fired](VxTimer*) { ++fired; }, 0);
        t->update((i % 20) * step + step / 2);
        timers.push_back(t);
    }
    for (int i = 0; i < 40; ++i) manager->update(step);
    long start = allocationCount();
    long firedBefore = fired;
    for (auto _ : state) manager->update(step);
    state.counters["allocs_per_iter"] = benchmark::Counter(static_cast<double>(allocationCount() - start) /
                                                           static_cast<double>(state.iterations()));
    state.counters["fired_per_step"] = benchmark::Counter(static_cast<double>(fired - firedBefore) /
                                                          static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TimerManagerStep1000);
