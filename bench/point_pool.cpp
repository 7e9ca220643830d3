// Pooled points: taking and returning a point, and passing a weak point to an operation
// that puts it back. Neither may allocate once the pool holds a point.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "vexel/math/VxPoint.h"

using namespace vexel;

static void BM_PointGetPut(benchmark::State& state) {
    VxPoint::get()->put();  // warm-up: the pool holds one point
    size_t before = allocationCount();
    for (auto _ : state) {
        Ref<VxPoint> p = VxPoint::get(1, 2);
        benchmark::DoNotOptimize(p.get());
        p->put();
    }
    state.counters["allocs"] = static_cast<double>(allocationCount() - before);
}
BENCHMARK(BM_PointGetPut)->Iterations(1000000);

static void BM_WeakArgument(benchmark::State& state) {
    Ref<VxPoint> target = VxPoint::get();
    VxPoint::get()->put();
    size_t before = allocationCount();
    for (auto _ : state) {
        target->addPoint(VxPoint::weak(1, 2));
        benchmark::DoNotOptimize(target->x);
    }
    state.counters["allocs"] = static_cast<double>(allocationCount() - before);
    target->put();
}
BENCHMARK(BM_WeakArgument)->Iterations(1000000);
