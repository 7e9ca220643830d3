// Fitting a full-HD image to a 1280 by 720 screen: the resampler alone, the PNG decoding
// alone, a cold request (the image read from the asset store, scaled and cached; the key
// dropped after each call) and a request the bitmap cache answers, which must do no pixel
// work.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/AllocationCounter.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapScale.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {

// A 1920 by 1080 picture with every pixel different, opaque.
Ref<platform::BitmapData> fullHd() {
    auto b = makeRef<platform::BitmapData>(1920, 1080, true, 0u);
    uint32_t* p = b->mutableData();
    for (Int y = 0; y < 1080; ++y)
        for (Int x = 0; x < 1920; ++x)
            *p++ =
                0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
    return b;
}

struct Host {
    Ref<platform::BitmapData> image = fullHd();
    Host() {
        VxG::initStatics();
        String error;
        auto library =
            platform::AssetLibrary::create("default", std::filesystem::temp_directory_path().string(), error);
        library->addBytes("assets/gfx/backdrop.png", platform::AssetType::IMAGE, image->encodePNG());
        platform::Assets::registerLibrary("default", library);
    }
};

Host& host() {
    static Host h;
    return h;
}

}  // namespace

static void BM_ResampleFullHdTo720p(benchmark::State& state) {
    Host& h = host();
    for (auto _ : state) benchmark::DoNotOptimize(platform::scaleBitmap(*h.image, 1280, 720, true));
}
BENCHMARK(BM_ResampleFullHdTo720p)->Unit(benchmark::kMillisecond);

// The decoding alone, which the cold request also does.
static void BM_DecodeFullHdPng(benchmark::State& state) {
    const std::vector<uint8_t> bytes = host().image->encodePNG();
    for (auto _ : state) benchmark::DoNotOptimize(platform::BitmapData::fromPNG(bytes));
    state.counters["png_bytes"] = double(bytes.size());
}
BENCHMARK(BM_DecodeFullHdPng)->Unit(benchmark::kMillisecond);

// Read from the asset store (PNG decoding included), scaled and stored under its key.
static void BM_ScaleImageCold(benchmark::State& state) {
    host();
    for (auto _ : state) {
        std::optional<String> key = U::loadScaledImage("backdrop", 1280, 720, true);
        state.PauseTiming();
        VxG::bitmap->removeByKey(key);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScaleImageCold)->Unit(benchmark::kMillisecond);

static void BM_ScaleImageCached(benchmark::State& state) {
    host();
    const std::optional<String> kept = U::loadScaledImage("backdrop", 1280, 720, true);
    const long before = allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(U::loadScaledImage("backdrop", 1280, 720, true));
    state.counters["allocs_per_call"] =
        static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(kept);
}
BENCHMARK(BM_ScaleImageCached)->Unit(benchmark::kMicrosecond);
