// Keyboard and mouse hot paths on the headless stage: key events with their step updates,
// key queries as game code writes them, the mouse event manager's per-step test, and the
// input managers' step. Heap allocations per iteration must be 0.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/mouse/VxMouseEventManager.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"

using namespace vexel;

namespace {

// A started game on a headless stage; the benchmarks call the managers themselves.
struct Engine {
    Engine() {
        platform::Clock::useManual(0);
        VxG::initStatics();
        platform::Application::Config config;
        config.headless = true;
        config.frameRate = 120;
        app = std::make_unique<platform::Application>(config);
        game = makeRef<VxGame>(1280, 720, vxStateClass<VxState>(), 1.0, 120, 120, true);
        app->stage().addChild(game);
        app->runFrames(2);
    }
    ~Engine() {
        app->stage().removeChild(game.get());
        game = nullptr;
        VxG::destroyStatics();
        app.reset();
        platform::Clock::useReal();
    }
    std::unique_ptr<platform::Application> app;
    Ref<VxGame> game;
};

void allocationsPerIteration(benchmark::State& state, long start) {
    state.counters["allocs_per_iter"] = benchmark::Counter(static_cast<double>(allocationCount() - start) /
                                                           static_cast<double>(state.iterations()));
}

}  // namespace

// One key-down and one key-up through the stage, each followed by the keyboard's step.
static void BM_KeyEventsAndUpdates(benchmark::State& state) {
    Engine engine;
    platform::Stage& stage = engine.app->stage();
    VxKeyboard& keys = *VxG::keys;
    platform::KeyboardEvent down(platform::KeyboardEvent::KEY_DOWN);
    platform::KeyboardEvent up(platform::KeyboardEvent::KEY_UP);
    const uint32_t codes[] = {37, 38, 39, 40, 65, 83, 87, 68};
    const uint32_t chars[] = {0, 0, 0, 0, 'a', 's', 'w', 'd'};
    size_t i = 0;
    long start = allocationCount();
    for (auto _ : state) {
        size_t k = i++ & 7;
        down.keyCode = up.keyCode = codes[k];
        down.charCode = up.charCode = chars[k];
        stage.dispatchEvent(down);
        keys.update();
        stage.dispatchEvent(up);
        keys.update();
    }
    allocationsPerIteration(state, start);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeyEventsAndUpdates)->Iterations(500000);

// Half single-key list queries, half four-key arrays, as game code writes them.
static void BM_KeyQueries(benchmark::State& state) {
    Engine engine;
    VxKeyboard& keys = *VxG::keys;
    platform::KeyboardEvent down(platform::KeyboardEvent::KEY_DOWN);
    down.keyCode = 39;
    engine.app->stage().dispatchEvent(down);
    keys.update();
    VxKeyList& justPressed = *keys.justPressed;
    long start = allocationCount();
    Bool any = false;
    for (auto _ : state) {
        any ^= justPressed.get_ENTER();
        any ^= keys.anyPressed({VxKey::LEFT, VxKey::DOWN, VxKey::UP, VxKey::RIGHT});
        benchmark::DoNotOptimize(any);
    }
    allocationsPerIteration(state, start);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeyQueries)->Iterations(500000);

// 1,000 box registrations and 200 sprite registrations tested pixel by pixel (a disc on a
// transparent 60 by 70 image), the pointer moving across them every step.
static void BM_MouseEventManagerUpdate(benchmark::State& state) {
    Engine engine;
    std::vector<Ref<VxObject>> objects;
    Int events = 0;
    auto count = [&events](VxObject*) { ++events; };
    for (Int i = 0; i < 1000; ++i) {
        auto box = makeRef<VxObject>((i % 40) * 32, (i / 40) * 28, 30, 26);
        VxMouseEventManager::add(box, count, count, count, count, false, true, false);
        objects.push_back(box);
    }
    auto disc = makeRef<platform::BitmapData>(60, 70, true, 0x00000000u);
    for (Int y = 0; y < 70; ++y)
        for (Int x = 0; x < 60; ++x)
            if ((x - 30) * (x - 30) + (y - 35) * (y - 35) < 30 * 30) disc->setPixel32(x, y, 0xFF40A0FFu);
    for (Int i = 0; i < 200; ++i) {
        auto sprite = makeRef<VxSprite>((i % 20) * 64, (i / 20) * 72);
        sprite->loadGraphic(disc);
        if (i % 4 == 0) sprite->set_angle(30);
        VxMouseEventManager::add(sprite, count, count, count, count, true, true, true);
        objects.push_back(sprite);
    }
    VxMouseEventManager* manager = VxG::plugins->get<VxMouseEventManager>();
    platform::Stage& stage = engine.app->stage();
    Int step = 0;
    long start = allocationCount();
    for (auto _ : state) {
        stage.mouseX = (step * 7) % 1280;
        stage.mouseY = (step * 3) % 720;
        ++step;
        VxG::mouse->update();
        manager->update(1.0 / 120);
    }
    allocationsPerIteration(state, start);
    benchmark::DoNotOptimize(events);
}
BENCHMARK(BM_MouseEventManagerUpdate)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// The input managers' step with the mouse moving: keyboard, mouse, touch, gamepads.
static void BM_InputManagersStep(benchmark::State& state) {
    Engine engine;
    platform::Stage& stage = engine.app->stage();
    Int step = 0;
    long start = allocationCount();
    for (auto _ : state) {
        stage.mouseX = (step * 7) % 1280;
        ++step;
        VxG::inputs->update();
    }
    allocationsPerIteration(state, start);
}
BENCHMARK(BM_InputManagersStep)->Iterations(200000);
