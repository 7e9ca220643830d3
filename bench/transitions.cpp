// Screen transitions.
// - BM_TilesTransitionFrame: a full-screen tile transition (40 x 23 diamonds over 1280 x 720)
//   opened in a state: every frame updates the effect twice and draws its 920 tiles into the
//   camera batches. Heap allocations per frame must be 0 after its start.
// - BM_DiagonalFadeSetUp: the set-up of a diagonal fade at 1280 x 720, whose cover picture is
//   three game sizes square: cold (the kept picture dropped before each run) and warm (the
//   picture of that colour and size reused).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/HeadlessHost.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/storage/SharedObject.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/transition/Transition.h"
#include "vexel/addons/transition/TransitionFade.h"
#include "vexel/addons/transition/TransitionStatus.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;

namespace {

using Engine = uibench::HeadlessGame;

void BM_TilesTransitionFrame(benchmark::State& state) {
    Engine engine("transitions");
    // A long wave, so that tiles are still changing while the frames are timed and the effect
    // does not finish (its end starts a timer once).
    auto data = makeRef<TransitionData>(String("tiles"), VxColor(0xFF000000u), 600.0, makeRef<VxPoint>(1, 1));
    auto transition = makeRef<Transition>(data);
    transition->setStatus(TransitionStatus::EMPTY);
    transition->start(TransitionStatus::IN);
    Ref<VxCamera> camera = VxG::get_camera();
    constexpr Float step = 1.0 / 120;
    for (int i = 0; i < 120; ++i) {
        transition->update(step);
        transition->draw();
        camera->clearDrawStack();
    }
    const long before = allocationCount();
    for (auto _ : state) {
        transition->update(step);
        transition->draw();
        camera->clearDrawStack();
    }
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / double(state.iterations());
    transition->destroy();
}

void BM_DiagonalFadeSetUp(benchmark::State& state) {
    Engine engine("transitions");
    const bool warm = state.range(0) != 0;
    auto data = makeRef<TransitionData>(String("fade"), VxColor(0xFF000000u), 1.0, makeRef<VxPoint>(1, 1));
    if (warm) makeRef<TransitionFade>(data)->destroy();
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            VxG::bitmap->removeByKey(TransitionFade::diagonalKey(data->color, VxG::width, VxG::height));
            state.ResumeTiming();
        }
        auto fade = makeRef<TransitionFade>(data);
        benchmark::DoNotOptimize(fade->back.get());
        state.PauseTiming();
        fade->destroy();
        fade = nullptr;
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_TilesTransitionFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_DiagonalFadeSetUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
