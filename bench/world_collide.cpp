// VxG::collide of two groups of 1,000 moving objects of 16 by 16 pixels in a 1280 by 720
// world divided 6 times: every iteration each object steps by its velocity (bouncing off the
// world's edges), and the overlapping pairs are pushed apart. Heap allocations per query
// must be 0.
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

// A step is 1/120 of a second, so the top starting speed of 120 per axis moves an object at most
// one pixel per step.
constexpr Float kWorldW = 1280, kWorldH = 720, kStep = 1.0 / 120;

struct World {
    Ref<ObjectGroup> first = makeRef<ObjectGroup>();
    Ref<ObjectGroup> second = makeRef<ObjectGroup>();
    std::vector<Ref<VxObject>> all;

    World() {
        VxG::initStatics();
        // The bounds reach 10 pixels past each edge, because step() turns an object only after it
        // has reached or crossed the edge.
        VxG::worldBounds->set(-10, -10, kWorldW + 20, kWorldH + 20);
        VxG::worldDivisions = 6;
        // The fixed seed gives every run the same starting positions and velocities, so timings
        // stay comparable.
        VxRandom random(1234);
        for (int i = 0; i < 2000; ++i) {
            auto o =
                makeRef<VxObject>(random.float_(0, kWorldW - 16), random.float_(0, kWorldH - 16), 16, 16);
            o->velocity->set(random.float_(-120, 120), random.float_(-120, 120));
            o->elasticity = 1;
            o->last->set(o->x, o->y);
            (i % 2 ? second : first)->add(o);
            all.push_back(o);
        }
    }
    // Members would outlive this body, so the references are dropped by hand before the engine
    // statics go.
    ~World() {
        first = nullptr;
        second = nullptr;
        all.clear();
        VxG::destroyStatics();
    }
    void step() {
        for (auto& o : all) {
            // Must come before the move, so that last to x and y spans just this step.
            o->last->set(o->x, o->y);
            VxPoint& v = *o->velocity;
            // Turns only when heading outward: at x -0.75 with velocity -60 it flips to 60 and
            // reaches -0.25, where the sign test stops a second flip.
            if ((o->x <= 0 && v.x < 0) || (o->x >= kWorldW - 16 && v.x > 0)) v.x = -v.x;
            if ((o->y <= 0 && v.y < 0) || (o->y >= kWorldH - 16 && v.y > 0)) v.y = -v.y;
            o->set_x(o->x + v.x * kStep);
            o->set_y(o->y + v.y * kStep);
        }
    }
};

}  // namespace

static void BM_Collide1000Against1000(benchmark::State& state) {
    World world;
    long separated = 0;
    auto count = [&separated](VxObject*, VxObject*) { ++separated; };
    // Four uncounted rounds let reusable storage grow before allocations are counted.
    for (int warm = 0; warm < 4; ++warm) {
        world.step();
        VxG::collide(world.first.get(), world.second.get(), count);
    }
    separated = 0;
    // The count spans step() too, so an allocation there would also show in allocs_per_query.
    const long start = allocationCount();
    for (auto _ : state) {
        world.step();
        benchmark::DoNotOptimize(VxG::collide(world.first.get(), world.second.get(), count));
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs_per_query"] = static_cast<double>(allocationCount() - start) / iterations;
    state.counters["separated_per_query"] = static_cast<double>(separated) / iterations;
}
BENCHMARK(BM_Collide1000Against1000)->Unit(benchmark::kMicrosecond);
