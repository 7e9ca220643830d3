// Signal dispatch to ten listeners, alone and with listeners added and removed by the
// listeners themselves. The allocation counter must stay at 0 after warm-up.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "vexel/util/VxSignal.h"

using namespace vexel;

namespace {

struct Receiver {
    long sum = 0;
    void onValue(int v) { sum += v; }
};

using Listener = VxListener<void(int)>;

void runDispatches(benchmark::State& state, VxSignal1<int>& signal, Receiver* receivers) {
    constexpr int kWarmUp = 1000;
    for (int i = 0; i < kWarmUp; ++i) signal.dispatch(i);
    long before = allocationCount();
    int value = 0;
    for (auto _ : state) {
        signal.dispatch(++value);
        benchmark::DoNotOptimize(receivers[0].sum);
    }
    long allocations = allocationCount() - before;
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations));
    state.counters["dispatches"] = benchmark::Counter(static_cast<double>(state.iterations()));
}

void BM_Dispatch10(benchmark::State& state) {
    VxSignal1<int> signal;
    Receiver receivers[10];
    for (Receiver& r : receivers) signal.add(Listener(&r, &Receiver::onValue));
    runDispatches(state, signal, receivers);
}

// The first listener re-registers the last one on every other dispatch (a deferred removal,
// then an add reached by the same dispatch) and adds a once-listener that the dispatch
// calls and drops.
void BM_Dispatch10WithChanges(benchmark::State& state) {
    VxSignal1<int> signal;
    Receiver receivers[10];
    Receiver guest;
    Listener last(&receivers[9], &Receiver::onValue);
    Listener once(&guest, &Receiver::onValue);
    int toggle = 0;
    auto changer = [&](int) {
        if (++toggle & 1)
            signal.remove(last);
        else
            signal.add(last);
        signal.addOnce(once);
    };
    signal.add(Listener(changer));
    for (int i = 0; i < 9; ++i) signal.add(Listener(&receivers[i], &Receiver::onValue));
    signal.add(last);
    runDispatches(state, signal, receivers);
    if (guest.sum == 0) state.SkipWithError("the once-listener was never called");
}

}  // namespace

BENCHMARK(BM_Dispatch10)->Iterations(1000000);
BENCHMARK(BM_Dispatch10WithChanges)->Iterations(1000000);
