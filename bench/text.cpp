// Text sprites: rebuilding a HUD score line of 30 characters with a new number 1,000 times
// (with an eight-copy outline of size 2 and quality 1: sixteen border copies and the text,
// and without a border), and whole frames of a HUD of outlined texts whose strings are set
// again every frame but do not change, which must rebuild nothing. Rebuilds are counted by
// the graphics' bitmap versions, heap allocations by a counting operator new.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/gl/StageRenderer.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/text/VxText.h"

using namespace vexel;

namespace {

constexpr Int W = 1280;
constexpr Int H = 720;

// "Score: 0001234 | Misses: 12 |" and a digit: 30 characters.
void scoreLine(String& out, int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Score: %07d | Misses: %02d | %d", i * 350 % 10000000, i % 100, i % 10);
    out = buf;
}

// A HUD: outlined lines whose texts the state sets again every update, unchanged.
class HudState : public VxState {
public:
    std::vector<Ref<VxText>> lines;
    std::vector<String> strings;

    void create() override {
        for (int i = 0; i < 40; ++i) {
            String s;
            scoreLine(s, i);
            strings.push_back(s);
            auto t = makeRef<VxText>(20, 10 + i * 17, 0, s, 16);
            t->setFormat(String("VCR OSD Mono"), 16, VxColor(0xFFFFFFFFu), VxTextAlign::LEFT,
                         VxTextBorderStyle::OUTLINE, VxColor(0xFF000000u));
            t->borderSize = 2;
            lines.push_back(t);
            add(t);
        }
    }
    void update(Float elapsed) override {
        VxState::update(elapsed);
        for (size_t i = 0; i < lines.size(); ++i) lines[i]->set_text(strings[i]);
    }
};

// One headless engine for the whole run, with the HUD as its state.
struct Host {
    std::unique_ptr<platform::Application> app;
    Ref<VxGame> game;
    Host() {
        platform::Clock::useManual(0);
        platform::Application::Config config;
        config.headless = true;
        config.window.width = W;
        config.window.height = H;
        config.frameRate = 120;
        app = std::make_unique<platform::Application>(config);
        VxG::initStatics();
        game = makeRef<VxGame>(
            W, H, [] { return Ref<VxState>(makeRef<HudState>()); }, 1.0, 120, 120, true);
        app->stage().addChild(game);
    }
};

Host& host() {
    static Host h;
    return h;
}

Ref<VxText> scoreText(VxTextBorderStyle style) {
    host();
    String s;
    scoreLine(s, 0);
    auto t = makeRef<VxText>(0, 0, 0, s, 16);
    t->setFormat(String("VCR OSD Mono"), 16, VxColor(0xFFFFFFFFu), std::nullopt, style, VxColor(0xFF000000u));
    t->setBorderStyle(style, VxColor(0xFF000000u), 2, 1);
    t->get_width();
    return t;
}

void rebuild1000(benchmark::State& state, VxTextBorderStyle style) {
    Ref<VxText> t = scoreText(style);
    String s;
    int n = 0;
    size_t allocations = 0, graphics = 0;
    for (auto _ : state) {
        const size_t before = allocationCount();
        for (int i = 0; i < 1000; ++i) {
            scoreLine(s, ++n);
            const VxGraphic* g = t->get_graphic().get();
            t->set_text(s);
            benchmark::DoNotOptimize(t->get_width());
            graphics += t->get_graphic().get() != g;
        }
        allocations += allocationCount() - before;
    }
    const double rebuilds = 1000.0 * double(state.iterations());
    state.counters["allocs/rebuild"] = double(allocations) / rebuilds;
    state.counters["new_graphics/rebuild"] = double(graphics) / rebuilds;
}

}  // namespace

// The score line with an outline (size 2, quality 1), rebuilt 1,000 times.
static void BM_ScoreLineOutlineRebuild1000(benchmark::State& state) {
    rebuild1000(state, VxTextBorderStyle::OUTLINE);
}
BENCHMARK(BM_ScoreLineOutlineRebuild1000)->Unit(benchmark::kMillisecond);

// The same without a border: one draw of the text per rebuild.
static void BM_ScoreLineRebuild1000(benchmark::State& state) { rebuild1000(state, VxTextBorderStyle::NONE); }
BENCHMARK(BM_ScoreLineRebuild1000)->Unit(benchmark::kMillisecond);

// Whole engine frames (update, draw into the camera batches, the recorded render) of 40
// outlined HUD lines set to the same text every frame.
static void BM_UnchangedHudFrame(benchmark::State& state) {
    Host& h = host();
    platform::RecordingRenderer renderer;
    auto frame = [&] {
        platform::Clock::advance(1000.0 / 120);
        h.app->stage().dispatch(platform::Event::ENTER_FRAME);
        renderer.render(h.app->stage(), W, H);
    };
    for (int i = 0; i < 60; ++i) frame();
    auto* hud = dynamic_cast<HudState*>(VxG::get_state());
    if (!hud) {
        state.SkipWithError("the HUD state did not start");
        return;
    }
    // A text was rebuilt in a frame when its pixels changed.
    std::vector<uint64_t> versions;
    for (const Ref<VxText>& t : hud->lines) versions.push_back(t->get_graphic()->bitmap->get_version());
    size_t rebuilds = 0;
    const size_t allocationsBefore = allocationCount();
    for (auto _ : state) {
        frame();
        for (size_t i = 0; i < versions.size(); ++i) {
            const uint64_t v = hud->lines[i]->get_graphic()->bitmap->get_version();
            rebuilds += v != versions[i];
            versions[i] = v;
        }
    }
    const double frames = double(state.iterations());
    state.counters["rebuilds/frame"] = double(rebuilds) / frames;
    state.counters["allocs/frame"] = double(allocationCount() - allocationsBefore) / frames;
    state.counters["texts"] = double(hud->lines.size());
}
BENCHMARK(BM_UnchangedHudFrame)->Unit(benchmark::kMicrosecond);
