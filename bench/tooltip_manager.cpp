// The tooltip manager's per-frame update in a UI state with 50 and 200 registered entries
// (half text buttons, half plain sprites under overlay buttons), the mouse resting on one
// widget after another long enough for its tooltip to show, following a moving one, then
// leaving it. Only the manager's update is timed (the state's members update as usual
// around it). Reported: ns per update, heap allocations per update in frames without a
// show or hide and over all frames, and the background bitmaps painted (cache misses)
// while the same few boxes are shown again and again.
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
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIState.h"
#include "vexel/addons/ui/VxUITooltipManager.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {

constexpr Int W = 1280;
constexpr Int H = 720;
constexpr int WARM_UP = 2000;
// Frames the mouse rests on each widget: the tooltip shows after 13 of them.
constexpr int REST = 24;

struct Timing {
    double seconds = 0;
    long updates = 0;
    long quietAllocs = 0;
    long quietUpdates = 0;
    long allAllocs = 0;
    bool timing = false;
};

class TooltipBenchState : public VxUIState {
public:
    TooltipBenchState(int entries, Timing& timing) : _entries(entries), _timing(timing) {}
    void create() override {
        VxUIState::create();
        for (int i = 0; i < _entries; ++i) {
            const Float x = 20 + (i % 10) * 120, y = 20 + (i / 10) * 34;
            auto data = makeRef<TooltipData>();
            data->title = String("Entry ") + std::to_string(i % 4);
            data->body = String("What this widget does");
            data->moving = i % 3 == 0;
            if (i % 2 == 0) {
                Ref<VxUIButton> b = VxUIButton::create(x, y, String("Button"));
                add(b);
                tooltips->add(b, data);
            } else {
                auto s = makeRef<VxSprite>(x, y);
                s->makeGraphic(80, 20, 0xFF406080u);
                add(s);
                tooltips->add(s, data);
            }
        }
    }
    void update(Float elapsed) override {
        VxTransitionableState::update(elapsed);
        const Int before = tooltips->get_current();
        const long a0 = allocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        tooltips->update(elapsed);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const long allocs = allocationCount() - a0;
        if (!_timing.timing) return;
        _timing.seconds += s;
        ++_timing.updates;
        _timing.allAllocs += allocs;
        if (tooltips->get_current() == before) {
            _timing.quietAllocs += allocs;
            ++_timing.quietUpdates;
        }
    }

private:
    int _entries;
    Timing& _timing;
};

void frame(platform::Application& app, int entries, int n) {
    // Rest on widget k (a few of the first ones, so the same boxes come back), then move on.
    const int k = (n / REST) % std::min(entries, 8);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 20 + (k % 10) * 120 + 10 + (n % REST) / 6;
    motion.motion.y = 20 + (k / 10) * 34 + 5;
    app.handleSdlEvent(motion);
    platform::Clock::advance(1000.0 / 120);
    app.stage().dispatch(platform::Event::ENTER_FRAME);
}

void BM_TooltipManagerUpdate(benchmark::State& state) {
    const int entries = int(state.range(0));
    uibench::HeadlessApp host("tooltips");
    VxG::initStatics();
    Timing timing;
    Ref<VxGame> game = makeRef<VxGame>(
        W, H, [&] { return Ref<VxState>(makeRef<TooltipBenchState>(entries, timing)); }, 1.0, 120, 120, true);
    host.app->stage().addChild(game);
    int n = 0;
    for (int i = 0; i < WARM_UP; ++i) frame(*host.app, entries, n++);
    const uint64_t bitmaps = platform::BitmapData::get_createdCount();
    const size_t cached = VxG::bitmap->get_cache().size();
    timing.timing = true;
    for (auto _ : state) {
        const double before = timing.seconds;
        frame(*host.app, entries, n++);
        state.SetIterationTime(timing.seconds - before);
    }
    state.counters["ns_per_update"] = timing.seconds * 1e9 / double(std::max<long>(timing.updates, 1));
    state.counters["allocs_quiet"] =
        double(timing.quietAllocs) / double(std::max<long>(timing.quietUpdates, 1));
    state.counters["allocs_all"] = double(timing.allAllocs) / double(std::max<long>(timing.updates, 1));
    state.counters["cache_misses"] = double(VxG::bitmap->get_cache().size() - cached);
    state.counters["bitmaps_made"] = double(platform::BitmapData::get_createdCount() - bitmaps);
    host.app->stage().removeChild(game.get());
    game = nullptr;
    VxG::destroyStatics();
    platform::Assets::reset();
}

}  // namespace

BENCHMARK(BM_TooltipManagerUpdate)
    ->Arg(50)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kNanosecond)
    ->MinTime(1.0);
