// Four 64 x 64 backdrops repeating on both axes over a 1280 x 720 game: one batch each, and
// no allocation per frame.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"

using namespace vexel;

static void BM_FourBackdropsDraw(benchmark::State& state) {
    // Time now moves only through advance(), so the frame below does not depend on how fast the
    // machine is. The benchmark library may call this function several times while choosing an
    // iteration count, so everything set up here is undone at the end.
    platform::Clock::useManual(0);
    platform::Application::Config config;
    config.headless = true;
    config.window.width = 1280;
    config.window.height = 720;
    platform::Application app(config);
    VxG::initStatics();
    auto game = makeRef<VxGame>(1280, 720, nullptr, 1.0, 120, 120, true);
    app.stage().addChild(game);
    platform::Clock::advance(10);
    app.frame();
    Ref<VxCamera> cam = VxG::get_camera();
    std::vector<Ref<VxBackdrop>> backdrops;
    for (int i = 0; i < 4; ++i) {
        // Each backdrop gets its own bitmap, so the four cannot share a batch.
        auto b = makeRef<VxBackdrop>(
            VxGraphicAsset(makeRef<platform::BitmapData>(64, 64, true, 0xFF102030u + uint32_t(i))));
        b->velocity->set(10 + i, 5);
        backdrops.push_back(b);
    }
    long start = allocationCount();
    Float t = 0;
    for (auto _ : state) {
        // Clearing at the start of the round, not the end, leaves the last round's batches on the
        // camera to be counted after the loop.
        cam->clearDrawStack();
        t += 1;
        for (auto& b : backdrops) {
            b->x = t;
            b->y = t * 0.5;
            b->draw();
        }
        benchmark::DoNotOptimize(cam->get_drawStack());
    }
    // The right side of an assignment is evaluated first, so the count is read before the
    // counter's map entry is allocated.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(allocationCount() - start) / double(state.iterations()));
    int batches = 0;
    for (VxDrawBaseItem* i = cam->get_drawStack(); i; i = i->next) ++batches;
    state.counters["batches"] = batches;
    state.counters["tiles_each"] = backdrops[0]->get_numTiles();
    backdrops.clear();
    app.stage().removeChild(game.get());
    game = nullptr;
    VxG::destroyStatics();
    platform::Clock::useReal();
}
BENCHMARK(BM_FourBackdropsDraw)->Unit(benchmark::kMicrosecond);
