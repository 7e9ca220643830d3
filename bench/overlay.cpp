// The overlays per frame: the frame-rate display, the statistics panel with every section and
// the play screen's debug page, all visible on a headless stage, in steady state. Once with
// every text unchanged from frame to frame; once with the panel's memory figure changing every
// frame (one small text laid out again); once with the debug page's processor time moving on
// by a millisecond each frame, as it does in play, so the page's processor-time line (a text of
// its own, 1280 pixels wide, outlined) is laid out and drawn again every frame while the rest of
// the right column is not.
// Whole frames: the stage's enter-frame listeners, the game's update and draw, the recorded
// render. Allocations are counted by the counting operator new.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/gl/StageRenderer.h"
#include "source/framerate/DebugText.h"
#include "source/framerate/Framerate.h"
#include "source/framerate/MemoryCounter.h"
#include "source/shell/FPS.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/graphics/VxGraphic.h"

using namespace vexel;

namespace {

constexpr Int W = 1280;
constexpr Int H = 720;

double gCpuSeconds = 12.0;
double gMemory = 200.0 * 1024 * 1024;

class PageState : public VxState {
public:
    Ref<game::DebugText> page;
    void create() override {
        page = makeRef<game::DebugText>();
        add(page);
    }
};

struct Host {
    std::unique_ptr<platform::Application> app;
    Ref<VxGame> game;
    Ref<game::FPS> fps;
    Ref<game::Framerate> panel;
    platform::RecordingRenderer renderer;
    Host() {
        platform::Clock::useManual(0);
        platform::Application::Config config;
        config.headless = true;
        config.window.width = W;
        config.window.height = H;
        config.frameRate = 120;
        app = std::make_unique<platform::Application>(config);
        VxG::initStatics();
        game::DebugText::processTime = [] { return gCpuSeconds; };
        game::MemoryCounter::memoryInUse = [] { return gMemory; };
        game::FPS::memoryInUse = [] { return int64_t(200) * 1000 * 1000; };
        game::DebugText::on = true;
        game = makeRef<VxGame>(
            W, H, [] { return Ref<VxState>(makeRef<PageState>()); }, 1.0, 120, 120, true);
        app->stage().addChild(game);
        fps = makeRef<game::FPS>(10, 3, 0xFFFFFF);
        app->stage().addChild(fps);
        panel = makeRef<game::Framerate>();
        app->stage().addChild(panel);
    }
    void frame() {
        platform::Clock::advance(1000.0 / 120);
        app->stage().dispatch(platform::Event::ENTER_FRAME);
        renderer.render(app->stage(), W, H);
    }
};

Host& host() {
    static Host h;
    return h;
}

void overlays(benchmark::State& state, double cpuStep, double memoryStep) {
    Host& h = host();
    // Ten seconds in: the frame count and every buffer have settled.
    for (int i = 0; i < 1200; ++i) h.frame();
    auto* s = dynamic_cast<PageState*>(VxG::get_state());
    if (!s || !s->page || !s->page->visible) {
        state.SkipWithError("the debug page is not up");
        return;
    }
    game::DebugText& page = *s->page;
    const auto version = [](vexel::VxText* t) { return t->get_graphic()->bitmap->get_version(); };
    uint64_t last = version(page.rightTime()), lastRest = version(page.rightRest());
    size_t relaid = 0, restRelaid = 0;
    const long before = allocationCount();
    for (auto _ : state) {
        gCpuSeconds += cpuStep;
        gMemory += memoryStep;
        h.frame();
        const uint64_t v = version(page.rightTime()), r = version(page.rightRest());
        relaid += v != last;
        restRelaid += r != lastRest;
        last = v;
        lastRest = r;
    }
    const double frames = double(state.iterations());
    state.counters["allocs/frame"] = double(allocationCount() - before) / frames;
    state.counters["time_redraws/frame"] = double(relaid) / frames;
    state.counters["rest_redraws/frame"] = double(restRelaid) / frames;
}

}  // namespace

static void BM_OverlaysUnchanged(benchmark::State& state) { overlays(state, 0, 0); }
BENCHMARK(BM_OverlaysUnchanged)->Unit(benchmark::kMicrosecond);

static void BM_OverlaysPanelMemoryChanging(benchmark::State& state) { overlays(state, 0, 4096); }
BENCHMARK(BM_OverlaysPanelMemoryChanging)->Unit(benchmark::kMicrosecond);

static void BM_OverlaysDebugPageTimeChanging(benchmark::State& state) { overlays(state, 0.001, 0); }
BENCHMARK(BM_OverlaysDebugPageTimeChanging)->Unit(benchmark::kMicrosecond);
