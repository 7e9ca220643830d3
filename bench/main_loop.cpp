// The loop's own cost: frames of an empty state at 120 updates and 120 draws per second on
// the headless stage with the manual clock. Heap allocations per frame must be 0.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/display/Stage.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"

using namespace vexel;

static void BM_EmptyStateFrame(benchmark::State& state) {
    platform::Clock::useManual(0);
    vexel::VxG::initStatics();
    {
        platform::Application::Config config;
        config.headless = true;
        config.frameRate = 120;
        platform::Application app(config);
        auto game = makeRef<VxGame>(1280, 720, vxStateClass<VxState>(), 1.0, 120, 120, true);
        app.stage().addChild(game);
        app.runFrames(120);
        long start = allocationCount();
        for (auto _ : state) app.runFrames(1);
        state.counters["allocs_per_frame"] = benchmark::Counter(
            static_cast<double>(allocationCount() - start) / static_cast<double>(state.iterations()));
        app.stage().removeChild(game.get());
    }
    vexel::VxG::destroyStatics();
    platform::Clock::useReal();
}
BENCHMARK(BM_EmptyStateFrame)->Iterations(10000);
