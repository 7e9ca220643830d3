// A tile-rendered 100 x 10 bar given a new value and drawn, round after round: the value
// rule, the whole-step fill and the clip of the kept front frame, then the two quads into
// the camera's batch. The camera's stack is cleared every 64 rounds, as a frame would.
// Heap allocations per round must be 0.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/support/AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/storage/SharedObject.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/ui/VxBar.h"

using namespace vexel;

namespace {

struct Engine {
    std::filesystem::path saves =
        std::filesystem::temp_directory_path() / ("vexel-bench-bar-" + std::to_string(::getpid()));
    std::unique_ptr<platform::Application> app;
    Ref<VxGame> game;
    Engine() {
        platform::Clock::useManual(0);
        platform::SharedObject::setSaveRoot(saves.string());
        platform::Application::Config config;
        config.window.width = 1280;
        config.window.height = 720;
        config.headless = true;
        app = std::make_unique<platform::Application>(config);
        VxG::initStatics();
        game = makeRef<VxGame>(1280, 720, nullptr, 1.0, 120, 120, true);
        app->stage().addChild(game);
    }
    ~Engine() {
        app->stage().removeChild(game.get());
        game = nullptr;
        VxG::destroyStatics();
        std::error_code ec;
        std::filesystem::remove_all(saves, ec);
    }
};

void BM_BarSetValueAndDraw(benchmark::State& state) {
    Engine engine;
    if (!VxG::renderTile()) {
        state.SkipWithError("the engine is not tile rendering");
        return;
    }
    auto bar = makeRef<VxBar>(100, 100, VxBarFillDirection::HORIZONTAL_INSIDE_OUT, 100, 10);
    Ref<VxCamera> camera = VxG::get_camera();
    Float value = 0;
    for (int i = 0; i < 1000; ++i) {
        bar->set_value(value = value >= 99 ? 1 : value + 0.37);
        bar->draw();
    }
    camera->clearDrawStack();
    const long before = allocationCount();
    long rounds = 0;
    for (auto _ : state) {
        value = value >= 99 ? 1 : value + 0.37;
        bar->set_value(value);
        bar->draw();
        if ((++rounds & 63) == 0) camera->clearDrawStack();
    }
    state.counters["allocs_per_round"] = double(allocationCount() - before) / double(state.iterations());
    benchmark::DoNotOptimize(bar->get_percent());
}

}  // namespace

BENCHMARK(BM_BarSetValueAndDraw)->Iterations(1000000)->Unit(benchmark::kNanosecond)->Repetitions(3);
