// A thousand text buttons in a 1280 x 720 state drawn into two cameras, with the mouse
// sweeping over them: each frame is an SDL mouse motion through the application, one game
// step (the buttons' pointer tests, status changes and label moves) and the draw into the
// camera batches, recorded without GL. Heap allocations per frame must be 0 after the warm-up.
//
// Variants: {stamped}: 0 draws every caption from its own text graphic (a batch per quad);
// 1 stamps buttons and captions into one runtime atlas first (stampOnAtlas), so the quads
// share one graphic. BM_SpritesOfTheSameLayout draws the same 2000 images as plain sprites
// from the same atlas, without button logic: the engine's cost of the draws alone.
#include <SDL2/SDL_events.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/HeadlessHost.h"
#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/gl/StageRenderer.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/graphics/atlas/VxAtlas.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/ui/VxButton.h"

using namespace vexel;

namespace {

constexpr Int W = 1280;
constexpr Int H = 720;
constexpr int WARM_UP = 120;
constexpr int BUTTONS = 1000;

enum class Mode { BUTTONS, STAMPED_BUTTONS, PLAIN_SPRITES };

class ButtonsState : public VxState {
public:
    explicit ButtonsState(Mode mode) : _mode(mode) {}
    int clicks = 0;
    void create() override {
        auto second = makeRef<VxCamera>();
        second->bgColor = VxColor(0x00000000u);
        VxG::cameras->add(second);
        auto atlas = makeRef<VxAtlas>("buttons", false, 1, false, nullptr, makeRef<VxPoint>(4096, 4096));
        // 25 columns of 40 rows: the buttons overlap, so the pointer is over several at once.
        for (int i = 0; i < BUTTONS; ++i) {
            Ref<VxButton> b = VxButton::create((i % 25) * 50, (i / 25) * 18,
                                               String("Button ") + std::to_string(i), [this] { ++clicks; });
            if (_mode != Mode::BUTTONS) {
                b->get_label()->regenGraphic();
                b->stampOnAtlas(atlas.get());
            }
            if (_mode != Mode::PLAIN_SPRITES) {
                add(b);
                continue;
            }
            for (VxSprite* image :
                 {static_cast<VxSprite*>(b.get()), static_cast<VxSprite*>(b->get_label().get())}) {
                auto plain = makeRef<VxSprite>(image->x, image->y);
                plain->loadGraphicFromSprite(image);
                add(plain);
            }
        }
    }

private:
    Mode _mode;
};

void frame(platform::Application& app, platform::StageRenderer& renderer, int n) {
    // A slow sweep across the grid and back.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = (n * 7) % W;
    motion.motion.y = (n * 3) % H;
    app.handleSdlEvent(motion);
    platform::Clock::advance(1000.0 / 120);
    platform::Stage& stage = app.stage();
    stage.dispatch(platform::Event::ENTER_FRAME);
    renderer.render(stage, W, H);
}

void run(benchmark::State& state, Mode mode) {
    uibench::HeadlessApp host("buttons", false);
    VxG::initStatics();
    Ref<VxGame> game = makeRef<VxGame>(
        W, H, [mode] { return Ref<VxState>(makeRef<ButtonsState>(mode)); }, 1.0, 120, 120, true);
    host.app->stage().addChild(game);
    platform::RecordingRenderer renderer;
    int n = 0;
    for (int i = 0; i < WARM_UP; ++i) frame(*host.app, renderer, n++);

    const long before = allocationCount();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame(*host.app, renderer, n++);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / double(state.iterations());
    state.counters["quads"] = renderer.stats().quads;
    std::printf("%s us_per_frame=%.1f\n", mode == Mode::PLAIN_SPRITES ? "sprites=2000" : "buttons=1000",
                total * 1e6 / double(state.iterations()));
    std::fflush(stdout);

    host.app->stage().removeChild(game.get());
    game = nullptr;
    VxG::destroyStatics();
    platform::Assets::reset();
}

void BM_ButtonsUpdateAndDraw(benchmark::State& state) {
    run(state, state.range(0) ? Mode::STAMPED_BUTTONS : Mode::BUTTONS);
}
void BM_SpritesOfTheSameLayout(benchmark::State& state) { run(state, Mode::PLAIN_SPRITES); }

}  // namespace

BENCHMARK(BM_ButtonsUpdateAndDraw)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK(BM_SpritesOfTheSameLayout)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
