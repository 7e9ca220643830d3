// A state of ten groups of a thousand members (a tenth of the slots empty, a fifth of the
// members dead) updated and drawn with members that do nothing; rolling recycling of a
// bounded group; sorting a thousand members by y. Each reports heap allocations per
// iteration, which must be 0 once warm.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "vexel/VxObject.h"
#include "vexel/VxState.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/util/VxSort.h"

using namespace vexel;

namespace {
// Counts allocations over the timed loop of a benchmark.
struct AllocationReport {
    benchmark::State& state;
    long start = allocationCount();
    ~AllocationReport() {
        state.counters["allocs_per_iter"] = benchmark::Counter(
            static_cast<double>(allocationCount() - start) / static_cast<double>(state.iterations()));
    }
};

Ref<VxState> makeState() {
    auto state = makeRef<VxState>();
    for (int g = 0; g < 10; ++g) {
        auto group = makeRef<VxGroup>();
        for (int i = 0; i < 1000; ++i) {
            auto m = group->add(makeRef<VxBasic>());
            if (i % 5 == 1) m->alive = false;  // 20 % dead
        }
        for (int i = 0; i < 1000; i += 10) group->remove(group->members[i].get());  // 10 % empty
        state->add(group);
    }
    return state;
}
}  // namespace

static void BM_StateUpdateAndDraw(benchmark::State& state) {
    auto s = makeState();
    s->update(1.0 / 120);
    s->draw();
    AllocationReport report{state};
    for (auto _ : state) {
        s->tryUpdate(1.0 / 120);
        s->draw();
    }
}
BENCHMARK(BM_StateUpdateAndDraw);

static void BM_BoundedRecycle500(benchmark::State& state) {
    auto ring = makeRef<VxGroup>(500);
    for (int i = 0; i < 500; ++i) ring->recycle([] { return makeRef<VxBasic>(); });
    AllocationReport report{state};
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i) benchmark::DoNotOptimize(ring->recycle().get());
    }
}
BENCHMARK(BM_BoundedRecycle500);

static void BM_SortByY1000(benchmark::State& state) {
    auto group = makeRef<VxTypedGroup<VxObject>>();
    for (int i = 0; i < 1000; ++i) group->add(makeRef<VxObject>(0, (i * 7919) % 1000));
    uint32_t seed = 1;
    auto move = [&] {
        // Every object moves a little, as notes and sprites do between frames.
        for (const auto& m : group->members) {
            seed = seed * 1664525u + 1013904223u;
            m->y += static_cast<Float>(seed >> 28) - 7.5;
        }
    };
    move();
    group->sort(VxSort::byY<VxObject*>);
    AllocationReport report{state};
    for (auto _ : state) {
        move();
        group->sort(VxSort::byY<VxObject*>);
    }
}
BENCHMARK(BM_SortByY1000);
