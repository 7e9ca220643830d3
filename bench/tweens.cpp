// The tween manager's step with many field tweens, the churn of short tweens made and
// ended every step, and cancelling by object and member path. The allocation counter of
// a steady update must stay at 0.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTweenManager.h"
#include "vexel/tweens/misc/VarTween.h"

using namespace vexel;

namespace {

void engineStatics() {
    static bool done = [] {
        VxG::initStatics();
        return true;
    }();
    (void)done;
}

std::vector<Ref<VxSprite>> sprites(size_t n) {
    std::vector<Ref<VxSprite>> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(makeRef<VxSprite>());
    return out;
}

// N sprites, each with one tween of x and y (quadOut, one shot, 10 s); one iteration is one
// manager step. Items are tween-steps.
void BM_ManagerUpdate(benchmark::State& state) {
    engineStatics();
    const size_t n = static_cast<size_t>(state.range(0));
    auto targets = sprites(n);
    auto manager = makeRef<VxTweenManager>();
    VxTweenOptions options;
    options.type = VxTween::ONESHOT;
    options.ease = &VxEase::quadOut;
    for (size_t i = 0; i < n; ++i)
        manager->tween(targets[i], {{"x", 100 + static_cast<Float>(i)}, {"y", 200}}, 10, &options);
    constexpr Float kStep = 1.0 / 120 / 1000;  // 10 s last a million steps
    for (int i = 0; i < 10; ++i) manager->update(kStep);
    const long before = allocationCount();
    for (auto _ : state) {
        manager->update(kStep);
        benchmark::DoNotOptimize(targets[0]->x);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocationCount() - before));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
    if (manager->tweens().size() != n) state.SkipWithError("tweens ended during the run");
}
BENCHMARK(BM_ManagerUpdate)->Arg(1000)->Arg(10000)->Arg(50000)->ArgNames({"tweens"});

// Each step makes 200 one-shot field tweens of 0.05 s (x and alpha, from one list
// of fields) and steps the manager by 1/120 s, for 100,000 steps. Items are tweens made
// (and, six steps later, ended). The live
// allocation count after the run must match the one after the warm-up.
void BM_Churn(benchmark::State& state) {
    engineStatics();
    auto targets = sprites(200);
    auto manager = makeRef<VxTweenManager>();
    const VxTweenFields values = {{"x", 10}, {"alpha", 0.5}};
    auto step = [&] {
        for (auto& s : targets) manager->tween(s, values, 0.05);
        manager->update(1.0 / 120);
    };
    for (int i = 0; i < 100; ++i) step();
    const long liveBefore = liveAllocationCount();
    const long allocsBefore = allocationCount();
    size_t maxListed = 0;
    for (auto _ : state) {
        step();
        if (manager->tweens().size() > maxListed) maxListed = manager->tweens().size();
    }
    state.counters["allocsPerTween"] =
        benchmark::Counter(static_cast<double>(allocationCount() - allocsBefore) /
                           static_cast<double>(state.iterations() * 200));
    state.counters["liveAllocsGrowth"] =
        benchmark::Counter(static_cast<double>(liveAllocationCount() - liveBefore));
    state.counters["maxListed"] = benchmark::Counter(static_cast<double>(maxListed));
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Churn)->Iterations(100000)->Unit(benchmark::kMicrosecond);

// 1,000 sprites with five tweens each (x, y, alpha, angle, scale.x); one iteration cancels
// the x tweens of 100 of them. The cancelled tweens are made again outside the timing.
void BM_CancelTweensOf(benchmark::State& state) {
    engineStatics();
    auto targets = sprites(1000);
    auto manager = makeRef<VxTweenManager>();
    const VxTweenFields x = {{"x", 10}};
    for (auto& s : targets) {
        manager->tween(s, x, 10);
        manager->tween(s, {{"y", 10}}, 10);
        manager->tween(s, {{"alpha", 0}}, 10);
        manager->tween(s, {{"angle", 90}}, 10);
        manager->tween(s, {{"scale.x", 2}}, 10);
    }
    const std::vector<String> paths = {"x"};
    for (auto _ : state) {
        for (size_t i = 0; i < 1000; i += 10) manager->cancelTweensOf(targets[i], paths);
        state.PauseTiming();
        if (manager->tweens().size() != 4900) state.SkipWithError("not exactly the x tweens were cancelled");
        for (size_t i = 0; i < 1000; i += 10) manager->tween(targets[i], x, 10);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CancelTweensOf)->Unit(benchmark::kMillisecond);

}  // namespace
namespace {
// The floor of the update benchmark: writing x and y of 50,000 sprites directly.
void BM_DirectWritesBaseline(benchmark::State& state) {
    engineStatics();
    auto targets = sprites(50000);
    Float v = 0;
    for (auto _ : state) {
        v += 0.001;
        for (auto& s : targets) {
            s->set_x(v);
            s->set_y(v);
        }
    }
    state.SetItemsProcessed(state.iterations() * 50000);
}
BENCHMARK(BM_DirectWritesBaseline);
}  // namespace
