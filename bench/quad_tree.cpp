// VxG::overlap through the quad tree: 2,000 objects of 16 by 16 pixels scattered over a
// 1280 by 720 world, tested against themselves, and as two groups of 1,000 against each
// other; the objects move a little every iteration. Heap allocations per query must be 0.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxRandom.h"
#include "vexel/math/VxRect.h"

using namespace vexel;

namespace {

using ObjectGroup = VxTypedGroup<VxObject>;

struct World {
    Ref<ObjectGroup> first = makeRef<ObjectGroup>();
    Ref<ObjectGroup> second = makeRef<ObjectGroup>();
    std::vector<Ref<VxObject>> all;

    explicit World(int count) {
        VxG::initStatics();
        VxG::worldBounds->set(-10, -10, 1300, 740);
        VxG::worldDivisions = 6;
        VxRandom random(1234);
        for (int i = 0; i < count; ++i) {
            auto o = makeRef<VxObject>(random.float_(0, 1264), random.float_(0, 704), 16, 16);
            (i % 2 ? second : first)->add(o);
            all.push_back(o);
        }
    }
    ~World() {
        first = nullptr;
        second = nullptr;
        all.clear();
        VxG::destroyStatics();
    }
    // A step of motion, so that consecutive queries see different layouts.
    void jiggle(long step) {
        const Float d = step % 2 ? 1.5 : -1.5;
        for (auto& o : all) {
            o->last->set(o->x, o->y);
            o->set_x(o->x + d);
        }
    }
};

void run(benchmark::State& state, bool twoGroups) {
    World world(2000);
    ObjectGroup everything;
    for (auto& o : world.all) everything.add(o);
    long pairs = 0;
    auto count = [&pairs](VxObject*, VxObject*) { ++pairs; };
    auto query = [&] {
        return twoGroups ? VxG::overlap(world.first.get(), world.second.get(), count)
                         : VxG::overlap(&everything, nullptr, count);
    };
    for (int warm = 0; warm < 4; ++warm) {
        world.jiggle(warm);
        query();
    }
    pairs = 0;
    long step = 0;
    const long start = allocationCount();
    for (auto _ : state) {
        world.jiggle(++step);
        benchmark::DoNotOptimize(query());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs_per_query"] = static_cast<double>(allocationCount() - start) / iterations;
    state.counters["pairs_per_query"] = static_cast<double>(pairs) / iterations;
}

}  // namespace

static void BM_Overlap2000Objects(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_Overlap2000Objects)->Unit(benchmark::kMicrosecond);

static void BM_Overlap1000Against1000(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_Overlap1000Against1000)->Unit(benchmark::kMicrosecond);
