// Scaled skin images: a small skin image scaled to 1280 by 720 with smoothing, drawn (cold,
// the key dropped from the bitmap cache before each call) and found again (a cache hit, which
// must make no bitmap).
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {

// The engine's cache and the skin, registered in memory under "raw:" ids.
struct Host {
    Host() {
        VxG::initStatics();
        String error;
        auto library = platform::AssetLibrary::create("default", "/tmp", error);
        VxUIAssets::registerAssets(*library);
        platform::Assets::registerLibrary("default", library);
    }
};

void host() { static Host h; }

const String kSource = String("raw:") + VxUIAssets::IMG_CHROME;

}  // namespace

static void BM_UiScaleCold(benchmark::State& state) {
    host();
    for (auto _ : state) {
        std::optional<String> key = U::loadScaledImage(kSource, 1280, 720, true);
        state.PauseTiming();
        VxG::bitmap->removeByKey(key);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UiScaleCold)->Unit(benchmark::kMillisecond);

// For comparison: the same picture made the general way, drawing the source through the
// scale matrix with BitmapData::draw (what the scaler computes row by row instead).
static void BM_UiScaleThroughDraw(benchmark::State& state) {
    host();
    Ref<platform::BitmapData> source = platform::Assets::getBitmapData(VxUIAssets::IMG_CHROME, false);
    for (auto _ : state) {
        auto out = makeRef<platform::BitmapData>(1280, 720, true, 0u);
        platform::Matrix m(1280.0 / source->get_width(), 0, 0, 720.0 / source->get_height());
        out->draw(source, &m, nullptr, platform::BlendMode::NORMAL, nullptr, true);
        benchmark::DoNotOptimize(out->getPixel32(640, 360));
    }
}
BENCHMARK(BM_UiScaleThroughDraw)->Unit(benchmark::kMillisecond);

static void BM_UiScaleCacheHit(benchmark::State& state) {
    host();
    U::loadScaledImage(kSource, 1280, 720, true);
    const uint64_t bitmaps = platform::BitmapData::get_createdCount();
    for (auto _ : state) benchmark::DoNotOptimize(U::loadScaledImage(kSource, 1280, 720, true));
    state.counters["bitmaps_made"] = double(platform::BitmapData::get_createdCount() - bitmaps);
}
BENCHMARK(BM_UiScaleCacheHit)->Unit(benchmark::kNanosecond);
