// A sprite group of a thousand members moved and faded every frame, and a leaf moved
// through groups nested three deep. Heap allocations per iteration must be 0.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "vexel/group/VxTypedSpriteGroup.h"

using namespace vexel;

namespace {
// Takes the allocation count when made and writes the difference per iteration when destroyed.
// Declare it after the setup and just before the loop: building the groups then stays out of the
// count, and because locals die in reverse order it reports before they are released.
struct AllocationReport {
    benchmark::State& state;
    long start = allocationCount();
    ~AllocationReport() {
        state.counters["allocs_per_iter"] = benchmark::Counter(
            static_cast<double>(allocationCount() - start) / static_cast<double>(state.iterations()));
    }
};
}  // namespace

static void BM_SpriteGroupMoveAndFade1000(benchmark::State& state) {
    auto group = makeRef<VxSpriteGroup>();
    for (int i = 0; i < 1000; ++i) group->add(makeRef<VxSprite>(i, i));
    Float t = 0;
    AllocationReport report{state};
    for (auto _ : state) {
        t += 1;
        group->set_x(t);
        // t is 1 on the first pass, giving 0.5, then 2, giving 0.75. Both x and alpha differ from
        // the previous frame's, so no call sets a value that is already there.
        group->set_alpha(static_cast<int>(t) % 2 ? 0.5 : 0.75);
        group->update(1.0 / 120);
    }
}
BENCHMARK(BM_SpriteGroupMoveAndFade1000);

static void BM_SpriteGroupsNestedThreeDeep(benchmark::State& state) {
    auto outer = makeRef<VxSpriteGroup>();
    // 10 x 10 x 10 makes 1,000 leaves, as many as in the flat case, under 100 inner and 10 middle
    // groups, so the two results can be compared for the cost of nesting.
    for (int a = 0; a < 10; ++a) {
        auto middle = makeRef<VxSpriteGroup>();
        for (int b = 0; b < 10; ++b) {
            auto inner = makeRef<VxSpriteGroup>();
            for (int c = 0; c < 10; ++c) inner->add(makeRef<VxSprite>(c, c));
            middle->add(inner);
        }
        outer->add(middle);
    }
    Float t = 0;
    AllocationReport report{state};
    for (auto _ : state) {
        t += 1;
        outer->set_x(t);
        outer->set_alpha(static_cast<int>(t) % 2 ? 0.5 : 0.75);
        outer->update(1.0 / 120);
    }
}
BENCHMARK(BM_SpriteGroupsNestedThreeDeep);
