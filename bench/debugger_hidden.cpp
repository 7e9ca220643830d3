// What the debugger overlay costs a frame while it is installed: not built (the game's
// --debugger switch before its key is pressed), built and hidden, and shown. The hidden
// overlay must cost nothing measurable and allocate nothing per frame.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/display/Stage.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/system/debug/DebuggerOverlay.h"
#include "vexel/system/debug/Tooltip.h"
#include "vexel/system/debug/Window.h"

using namespace vexel;

namespace {

// The modes are cumulative up to HIDDEN and SHOWN: INSTALLED stops after install(), SHOWN also
// shows the overlay once, and HIDDEN shows it and then hides it again, so its cost is that of an
// overlay that has already been shown.
enum class Mode { NONE, INSTALLED, HIDDEN, SHOWN };

void frames(benchmark::State& state, Mode mode) {
    // The manual clock is set before the statics, the application and the game exist, and the real
    // one comes back only after all of them are gone. The inner block makes the application and
    // game die before destroyStatics().
    platform::Clock::useManual(0);
    VxG::initStatics();
    {
        platform::Application::Config config;
        config.headless = true;
        config.frameRate = 120;
        platform::Application app(config);
        auto game = makeRef<VxGame>(1280, 720, vxStateClass<VxState>(), 1.0, 120, 120, true);
        app.stage().addChild(game);
        app.runFrames(10);
        Ref<DebuggerOverlay> overlay;
        if (mode != Mode::NONE) overlay = DebuggerOverlay::install(app.stage());
        if (mode == Mode::HIDDEN || mode == Mode::SHOWN) overlay->setShown(true);
        if (mode == Mode::HIDDEN) overlay->setShown(false);
        // 120 frames, one second at the configured rate of 120, pass before the allocation count
        // is read, so what the overlay allocates on being installed, shown or hidden stays out of
        // allocs_per_frame.
        app.runFrames(120);
        const long start = allocationCount();
        for (auto _ : state) app.runFrames(1);
        state.counters["allocs_per_frame"] = benchmark::Counter(
            static_cast<double>(allocationCount() - start) / static_cast<double>(state.iterations()));
        if (overlay) overlay->shutdown();
        overlay = nullptr;
        while (!Tooltip::get_tooltips().empty()) Tooltip::remove(Tooltip::get_tooltips().front()->owner);
        // This count is static and outlives the overlay, so it is zeroed for the next mode's run
        // in the same process.
        Window::windowAmount = 0;
        app.stage().removeChild(game.get());
    }
    VxG::destroyStatics();
    platform::Clock::useReal();
}

}  // namespace

static void BM_FrameWithoutDebugger(benchmark::State& state) { frames(state, Mode::NONE); }
static void BM_FrameDebuggerInstalled(benchmark::State& state) { frames(state, Mode::INSTALLED); }
static void BM_FrameDebuggerHidden(benchmark::State& state) { frames(state, Mode::HIDDEN); }
static void BM_FrameDebuggerShown(benchmark::State& state) { frames(state, Mode::SHOWN); }
BENCHMARK(BM_FrameWithoutDebugger)->Iterations(20000);
BENCHMARK(BM_FrameDebuggerInstalled)->Iterations(20000);
BENCHMARK(BM_FrameDebuggerHidden)->Iterations(20000);
BENCHMARK(BM_FrameDebuggerShown)->Iterations(20000);
// The baseline is registered a second time, after the three overlay runs: a gap between its first
// and last result is drift of the process or machine, not a cost of the overlay.
BENCHMARK(BM_FrameWithoutDebugger)->Iterations(20000);
