// Digital actions as the game's controls use them: 16 actions with 4 bindings each (two keys,
// two gamepad inputs on a connected pad), every action asked 20 times per step. Only the
// first check of a step reads the bindings; the rest come from the per-frame cache. Heap
// allocations per step must be 0.
//
// controlsPerTick: player 1's Controls bound as a fresh save binds them with one pad
// connected, a key event through the stage every tick, the input managers' step (the action
// manager checks every action once) and a screen's poll of all seventeen properties.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/app/GameInput.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/storage/SharedObject.h"
#include "source/controls/Controls.h"
#include "source/controls/PlayerSettings.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/actions/VxActionDigital.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/util/VxSave.h"

using namespace vexel;

namespace {

constexpr int kActions = 16;
constexpr int kChecksPerStep = 20;
constexpr int kSteps = 10000;

struct Engine {
    Engine() {
        platform::Clock::useManual(0);
        VxG::initStatics();
        app = std::make_unique<platform::Application>([] {
            platform::Application::Config c;
            c.headless = true;
            return c;
        }());
        auto input = makeRef<platform::GameInput>();
        VxGamepadManager::set_gameInput(input);
        game = makeRef<VxGame>(1280, 720, vxStateClass<VxState>(), 1.0, 120, 120, true);
        app->stage().addChild(game);
        device = makeRef<platform::GameInputDevice>("Xbox 360 Controller");
        input->addDevice(device);
        for (int i = 0; i < kActions; ++i) {
            auto a = makeRef<VxActionDigital>("action");
            a->addKey(VxKey::A + i, VxInputState::JUST_PRESSED)
                .addKey(VxKey::F1 + i % 8, VxInputState::PRESSED)
                .addGamepad(i % 15, VxInputState::JUST_PRESSED)
                .addGamepad(VxGamepadInputID::LEFT_STICK_DIGITAL_UP + i % 8, VxInputState::PRESSED, 0);
            actions.push_back(a);
        }
    }
    ~Engine() {
        actions.clear();
        app->stage().removeChild(game.get());
        game = nullptr;
        app.reset();
        VxG::destroyStatics();
        platform::Clock::useReal();
    }
    void step(int n) {
        device->getControlAt(6 + n % 15)->value = (n & 1) ? 1.0 : 0.0;
        ++VxG::game->ticks;
        VxG::inputs->update();
    }

    std::unique_ptr<platform::Application> app;
    Ref<VxGame> game;
    Ref<platform::GameInputDevice> device;
    std::vector<Ref<VxActionDigital>> actions;
};

void actionsPerStep(benchmark::State& state) {
    Engine e;
    for (int n = 0; n < 10; ++n) e.step(n);
    long start = allocationCount();
    long fired = 0;
    for (auto _ : state) {
        for (int n = 0; n < kSteps; ++n) {
            e.step(n);
            for (const Ref<VxActionDigital>& a : e.actions)
                for (int c = 0; c < kChecksPerStep; ++c) fired += a->check();
        }
    }
    // Read before the reporting calls below, which allocate their counters' names and nodes.
    const long allocations = allocationCount() - start;
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * kSteps * kActions * kChecksPerStep);
    state.counters["allocs_per_step"] = benchmark::Counter(static_cast<double>(allocations) /
                                                           static_cast<double>(state.iterations() * kSteps));
}
BENCHMARK(actionsPerStep)->Unit(benchmark::kMillisecond);

// The cached path alone: checks of an action already examined in this frame.
void cachedCheck(benchmark::State& state) {
    Engine e;
    e.step(0);
    for (const Ref<VxActionDigital>& a : e.actions) a->check();
    long fired = 0;
    for (auto _ : state)
        for (const Ref<VxActionDigital>& a : e.actions) fired += a->check();
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(cachedCheck);

constexpr int kControlTicks = 1000000;

enum class Binding { NONE, TITLE_RELOADED, DEFAULT_PAD_BUTTONS };

// TITLE_RELOADED: the title screen's reload of the saved bindings follows the slots' creation,
// as in the game, so pad 0 keeps its saved buttons only. DEFAULT_PAD_BUTTONS: the pad's
// default buttons stay as well (the bindings between those two steps). NONE: the same ticks
// with no Controls, for the engine's own share.
void controlsPerTick(benchmark::State& state, Binding binding) {
    char folder[] = "/tmp/pellox-bench-saves-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary save folder");
        return;
    }
    platform::SharedObject::setSaveRoot(folder);
    platform::TraceSink sink = platform::setTraceSink([](const platform::TraceLine&) {});
    {
        Engine e;
        VxG::save->erase();
        if (VxG::gamepads->get_numActiveGamepads() != 1) state.SkipWithError("the pad is not connected");
        game::PlayerSettings::init();
        game::Controls& c = *game::PlayerSettings::get_player1()->controls;
        if (binding == Binding::TITLE_RELOADED) c.setKeyboardScheme(game::KeyboardScheme::Duo(true));
        if (binding == Binding::NONE) game::PlayerSettings::reset();
        platform::Stage& stage = e.app->stage();
        platform::KeyboardEvent down(platform::KeyboardEvent::KEY_DOWN);
        platform::KeyboardEvent up(platform::KeyboardEvent::KEY_UP);
        // Lanes, arrows, the command keys and one key bound to nothing.
        const uint32_t codes[] = {87, 65, 83, 68, 37, 38, 39, 40, 13, 27, 80, 90, 75};
        auto tick = [&](int n) {
            platform::KeyboardEvent& k = (n & 1) ? up : down;
            k.keyCode = codes[(n >> 1) % std::size(codes)];
            stage.dispatchEvent(k);
            e.step(n);
        };
        auto poll = [&c] {
            return c.get_UP() + c.get_LEFT() + c.get_RIGHT() + c.get_DOWN() + c.get_UP_P() + c.get_LEFT_P() +
                   c.get_RIGHT_P() + c.get_DOWN_P() + c.get_UP_R() + c.get_LEFT_R() + c.get_RIGHT_R() +
                   c.get_DOWN_R() + c.get_ACCEPT() + c.get_BACK() + c.get_PAUSE() + c.get_RESET() +
                   c.get_CHEAT();
        };
        for (int n = 0; n < 100; ++n) tick(n);
        long start = allocationCount();
        long fired = 0;
        for (auto _ : state) {
            for (int n = 0; n < kControlTicks; ++n) {
                tick(n);
                if (binding != Binding::NONE) fired += poll();
            }
        }
        const long allocations = allocationCount() - start;
        benchmark::DoNotOptimize(fired);
        const double ticks = static_cast<double>(state.iterations()) * kControlTicks;
        state.SetItemsProcessed(static_cast<int64_t>(ticks));
        state.counters["time_per_tick"] =
            benchmark::Counter(ticks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["allocs_per_tick"] = benchmark::Counter(static_cast<double>(allocations) / ticks);
        game::PlayerSettings::reset();
    }
    platform::setTraceSink(sink);
    std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(controlsPerTick, titleReloaded, Binding::TITLE_RELOADED)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(controlsPerTick, defaultPadButtons, Binding::DEFAULT_PAD_BUTTONS)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(controlsPerTick, engineOnly, Binding::NONE)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
