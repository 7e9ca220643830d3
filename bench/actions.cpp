// Digital actions as the game's controls use them: 16 actions with 4 bindings each (two keys,
// two gamepad inputs on a connected pad), every action asked 20 times per step. Only the
// first check of a step reads the bindings; the rest come from the per-frame cache. Heap
// allocations per step must be 0.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/app/GameInput.h"
#include "platform/core/Clock.h"
#include "platform/display/Stage.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/actions/VxActionDigital.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"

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
        VxGamepadManager::_gameInput = input;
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

}  // namespace
