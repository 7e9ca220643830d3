// The widget cursor over a UI layout of 200 buttons in four lists of 50 (rows of ten), in a
// 1280 x 720 headless game on the manual clock: registering the widgets (the layout's lists in
// one call, and 200 single additions), one navigation move, the cursor's update with no input,
// and a full click with Enter (press, held frames, release) through SDL key events, the game's
// frames and the stage's mouse events. Heap allocations are counted around each timed loop;
// the update and the click must allocate nothing after the warm-up, and a click must give back
// every pooled point it takes.
#include <SDL2/SDL_events.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/HeadlessHost.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUICursor.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {

constexpr int WIDGETS = 200;
constexpr int LISTS = 4;

struct Scene {
    uibench::HeadlessGame host{"ui_cursor"};
    Ref<VxUI> ui = makeRef<VxUI>();
    std::vector<Ref<VxSprite>> widgets;

    Scene() {
        ui->cursorLists.emplace(LISTS);
        for (int i = 0; i < WIDGETS; ++i) {
            const int list = i / (WIDGETS / LISTS), at = i % (WIDGETS / LISTS);
            // Four quarters of the screen, ten buttons a row.
            const Float x = (list % 2) * 640 + (at % 10) * 62, y = (list / 2) * 360 + (at / 10) * 60;
            Ref<VxUIButton> b = VxUIButton::create(x, y, String("B"));
            b->resize(56, 24);
            ui->add(b);
            (*ui->cursorLists)[static_cast<size_t>(list)].push_back(b);
            widgets.push_back(b);
        }
        VxG::get_state()->add(ui);
    }
    Ref<VxUICursor> cursor() {
        return makeRef<VxUICursor>(nullptr, VxUICursor::INPUT_KEYS, VxUICursor::KEYS_ARROWS);
    }
};

void BM_AddWidgetsFromUI(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        Ref<VxUICursor> c = scene.cursor();
        state.ResumeTiming();
        c->addWidgetsFromUI(*scene.ui);
        benchmark::DoNotOptimize(c->get_lists().size());
        state.PauseTiming();
        c->destroy();
        state.ResumeTiming();
    }
}

void BM_AddWidgetOneByOne(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        Ref<VxUICursor> c = scene.cursor();
        state.ResumeTiming();
        for (const Ref<VxSprite>& w : scene.widgets) c->addWidget(w.get());
        benchmark::DoNotOptimize(c->get_widgets()->items.size());
        state.PauseTiming();
        c->destroy();
        state.ResumeTiming();
    }
}

void BM_NavigationMove(benchmark::State& state) {
    Scene scene;
    Ref<VxUICursor> c = scene.cursor();
    c->addWidgetsFromUI(*scene.ui);
    // Right, down, left and up in turn: steps within lists, across them and round.
    const int moves[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    int n = 0;
    const long before = allocationCount();
    for (auto _ : state) {
        const int* m = moves[(n++ / 7) % 4];
        c->doInput(m[0], m[1]);
    }
    state.counters["allocs_per_move"] = double(allocationCount() - before) / double(state.iterations());
    c->destroy();
}

void BM_UpdateWithoutInput(benchmark::State& state) {
    Scene scene;
    Ref<VxUICursor> c = scene.cursor();
    c->addWidgetsFromUI(*scene.ui);
    for (int i = 0; i < 60; ++i) c->update(1.0 / 120);
    const long before = allocationCount();
    for (auto _ : state) c->update(1.0 / 120);
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / double(state.iterations());
    c->destroy();
}

void enter(platform::Application& app, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    app.handleSdlEvent(e);
}

// One click: the press frame, three held frames, the release frame and one idle frame.
void click(uibench::HeadlessGame& host) {
    enter(*host.app, true);
    for (int i = 0; i < 4; ++i) host.step();
    enter(*host.app, false);
    host.step();
    host.step();
}

void BM_FullClick(benchmark::State& state) {
    Scene scene;
    Ref<VxUICursor> c = scene.cursor();
    c->dispatchEvents = state.range(0) != 0;
    VxG::get_state()->add(c);
    c->addWidgetsFromUI(*scene.ui);
    for (int i = 0; i < 20; ++i) click(scene.host);
    const Int pooled = VxPoint::get_pool().get_length();
    const long before = allocationCount();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        click(scene.host);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    state.counters["allocs_per_click"] = double(allocationCount() - before) / double(state.iterations());
    state.counters["points_kept"] = double(pooled - VxPoint::get_pool().get_length());
    std::printf("click (6 game frames) us=%.1f\n", total * 1e6 / double(state.iterations()));
    std::fflush(stdout);
}

// The same click made with the real mouse on the first button, for reference: what the engine's
// mouse and the button cost for a click of their own.
void BM_RealMouseClick(benchmark::State& state) {
    Scene scene;
    auto button = [&](bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 20;
        e.button.y = 12;
        scene.host.app->handleSdlEvent(e);
    };
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 20;
    move.motion.y = 12;
    scene.host.app->handleSdlEvent(move);
    auto once = [&] {
        button(true);
        for (int i = 0; i < 4; ++i) scene.host.step();
        button(false);
        scene.host.step();
        scene.host.step();
    };
    for (int i = 0; i < 20; ++i) once();
    const long before = allocationCount();
    for (auto _ : state) once();
    state.counters["allocs_per_click"] = double(allocationCount() - before) / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_RealMouseClick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddWidgetsFromUI)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddWidgetOneByOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavigationMove)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_UpdateWithoutInput)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FullClick)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);
