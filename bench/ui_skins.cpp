// Nine-slice panels and button skins, with heap allocations and bitmaps made counted:
// - a cold paint of a 200 by 200 panel from the default chrome (its picture and sections
//   released before each paint);
// - identical skinned buttons after the first: one picture in all, and what a further
//   button costs to create, to skin from the cache, and to build its key and look it up;
// - a drag-resize sweep of one panel over 100 sizes, with the cache sizes before and after;
// - a one-line widget text resized between 20 and 200 pixels high;
// - 200 widget buttons in a state, the mouse moving over them: one game step and the draw
//   into the camera batches per frame.
#include <SDL2/SDL_events.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/HeadlessHost.h"
#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;
using platform::BitmapData;
using platform::Rectangle;

namespace {

constexpr Int W = 1280;
constexpr Int H = 720;

// The engine's statics and the nine-slice scratch in a headless application.
struct Host : uibench::HeadlessApp {
    Host() : HeadlessApp("ui-skins") {
        VxG::initStatics();
        VxUI9SliceSprite::init();
    }
    ~Host() {
        VxG::destroyStatics();
        platform::Assets::reset();
    }
};

size_t sections() { return VxUI9SliceSprite::sectionCache ? VxUI9SliceSprite::sectionCache->size() : 0; }
size_t records() { return VxUI9SliceSprite::cacheCounter ? VxUI9SliceSprite::cacheCounter->size() : 0; }

void BM_PanelColdPaint(benchmark::State& state) {
    Host host;
    const long allocations = allocationCount();
    const uint64_t bitmaps = BitmapData::get_createdCount();
    for (auto _ : state) {
        auto panel = makeRef<VxUI9SliceSprite>(0, 0, nullptr, Rectangle(0, 0, 200, 200), std::nullopt);
        state.PauseTiming();
        panel->destroy();
        panel = nullptr;
        state.ResumeTiming();
    }
    state.counters["bitmaps_per_paint"] =
        double(BitmapData::get_createdCount() - bitmaps) / double(state.iterations());
    state.counters["allocs_per_paint"] = double(allocationCount() - allocations) / double(state.iterations());
    state.counters["left_in_caches"] = double(sections() + records() + VxG::bitmap->get_cache().size());
}
BENCHMARK(BM_PanelColdPaint)->Unit(benchmark::kMillisecond);

// Further identical buttons: made and skinned from the cache. The first one is made before.
void BM_IdenticalButtonCreate(benchmark::State& state) {
    Host host;
    std::vector<Ref<VxUIButton>> buttons{VxUIButton::create()};
    const uint64_t bitmaps = BitmapData::get_createdCount();
    for (auto _ : state) buttons.push_back(VxUIButton::create(0, 0));
    state.counters["bitmaps_made"] = double(BitmapData::get_createdCount() - bitmaps);
    state.counters["pictures_in_cache"] = double(VxG::bitmap->get_cache().size());
    for (const Ref<VxUIButton>& b : buttons) b->destroy();
}
BENCHMARK(BM_IdenticalButtonCreate)->Unit(benchmark::kMicrosecond)->Iterations(99);

// The skin step alone on a made button: key, lookup and loading the cached strip.
void BM_ButtonSkinFromCache(benchmark::State& state) {
    Host host;
    Ref<VxUIButton> first = VxUIButton::create();
    Ref<VxUIButton> b = VxUIButton::create();
    const uint64_t bitmaps = BitmapData::get_createdCount();
    for (auto _ : state) b->loadGraphicSlice9();
    state.counters["bitmaps_made"] = double(BitmapData::get_createdCount() - bitmaps);
    b->destroy();
    first->destroy();
}
BENCHMARK(BM_ButtonSkinFromCache)->Unit(benchmark::kMicrosecond);

// A button's cache-hit path: the key of the default skin and the one lookup.
void BM_ButtonKeyAndLookup(benchmark::State& state) {
    Host host;
    using Typed = VxUITypedButton<VxUIText>;
    Ref<VxUIButton> b = VxUIButton::create();
    const Typed::Assets assets{VxGraphicAsset(VxUIAssets::IMG_BUTTON)};
    const std::optional<Typed::SliceLists> slices = Typed::SliceLists{Typed::Slices{6, 6, 11, 11}};
    const std::vector<Int> frames{0, 1, 2};
    for (auto _ : state) {
        String key = Typed::skinKey(assets, slices, 18, 18, 80, 20, frames);
        key += "_all_multiframe";
        benchmark::DoNotOptimize(VxG::bitmap->checkCache(key));
    }
    state.counters["found"] = VxG::bitmap->checkCache(*b->get_graphic()->key);
    b->destroy();
}
BENCHMARK(BM_ButtonKeyAndLookup)->Unit(benchmark::kNanosecond);

// A panel's cache-hit path: its graphic key and the one lookup.
void BM_PanelKeyAndLookup(benchmark::State& state) {
    Host host;
    auto panel = makeRef<VxUI9SliceSprite>(0, 0, nullptr, Rectangle(0, 0, 200, 200), std::nullopt);
    const VxUI9SliceSprite::Slices& slices = *panel->get_slice9();
    for (auto _ : state) {
        String key = VxUI9SliceSprite::graphicKey(panel->get_asset_id(), slices, 200, 200, 0, false);
        benchmark::DoNotOptimize(VxG::bitmap->checkCache(key));
    }
    panel->destroy();
}
BENCHMARK(BM_PanelKeyAndLookup)->Unit(benchmark::kNanosecond);

// One panel dragged through 100 sizes; the old pictures and paints go as it leaves them.
void BM_PanelDragResize(benchmark::State& state) {
    Host host;
    auto panel = makeRef<VxUI9SliceSprite>(0, 0, nullptr, Rectangle(0, 0, 100, 80), std::nullopt);
    const size_t pictures = VxG::bitmap->get_cache().size(), paints = records();
    for (auto _ : state) {
        for (Int i = 1; i <= 100; ++i) panel->resize(100 + i, 80 + i);
        state.PauseTiming();
        panel->resize(100, 80);
        state.ResumeTiming();
    }
    state.counters["pictures_added"] = double(VxG::bitmap->get_cache().size()) - double(pictures);
    state.counters["paints_added"] = double(records()) - double(paints);
    panel->destroy();
}
BENCHMARK(BM_PanelDragResize)->Unit(benchmark::kMillisecond);

void BM_TextResize(benchmark::State& state) {
    Host host;
    auto text = makeRef<VxUIText>(0, 0, 0, String("Options"), 8);
    bool tall = false;
    for (auto _ : state) {
        tall = !tall;
        text->resize(300, tall ? 200 : 20);
    }
    text->resize(300, 200);
    state.counters["size_at_200"] = text->get_size();
}
BENCHMARK(BM_TextResize)->Unit(benchmark::kMicrosecond);

// 200 labelled buttons in 10 columns of 20 rows, the pointer sweeping across them.
class ButtonsState : public VxState {
public:
    void create() override {
        for (int i = 0; i < 200; ++i)
            add(VxUIButton::create((i % 10) * 100, (i / 10) * 30, String("Item ") + std::to_string(i)));
    }
};

// With `drawn` 0 a frame is the mouse motion, the input managers' update and the state's
// update (the buttons' pointer tests, status changes and label moves); with 1 it is a whole
// game step with the draw into the camera batches (each label is a graphic of its own).
void BM_ButtonsUpdate(benchmark::State& state) {
    Host host;
    Ref<VxGame> game = makeRef<VxGame>(W, H, vxStateClass<ButtonsState>(), 1.0, 120, 120, true);
    host.app->stage().addChild(game);
    const bool drawn = state.range(0) != 0;
    int n = 0;
    auto frame = [&] {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = (n * 7) % 1000;
        motion.motion.y = (n * 3) % 600;
        ++n;
        host.app->handleSdlEvent(motion);
        platform::Clock::advance(1000.0 / 120);
        if (drawn) {
            host.app->stage().dispatch(platform::Event::ENTER_FRAME);
        } else {
            VxG::inputs->update();
            VxG::get_state()->update(1.0 / 120);
        }
    };
    for (int i = 0; i < 240; ++i) frame();
    const long before = allocationCount();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / double(state.iterations());
    host.app->stage().removeChild(game.get());
}
BENCHMARK(BM_ButtonsUpdate)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"drawn"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace
