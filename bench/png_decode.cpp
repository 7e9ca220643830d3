/*
 * Times the decoding of a 1280 by 720 PNG held in memory; the picture is drawn and encoded once,
 * before the timed loop.
 */
#include <benchmark/benchmark.h>

#include "platform/display/BitmapData.h"

using namespace platform;

namespace {

// A 1280 × 720 picture with soft gradients and translucent edges, as game art has.
std::vector<uint8_t> screenPng() {
    BitmapData b(1280, 720, true, 0);
    for (Int y = 0; y < 720; ++y)
        for (Int x = 0; x < 1280; ++x) {
            // Alpha wraps along the 64-pixel top and left bands: x = 300, y = 10 gives 310 & 255 =
            // 54.
            const uint32_t a = (x < 64 || y < 64) ? uint32_t((x + y) & 0xFF) : 0xFF;
            // Red peaks at 1279 / 5 = 255 and green at 719 / 3 = 239, so neither spills into the
            // next channel.
            b.setPixel32(x, y,
                         a << 24 | uint32_t(x / 5) << 16 | uint32_t(y / 3) << 8 | uint32_t((x ^ y) & 0x3F));
        }
    return b.encodePNG();
}

void decodeScreenPng(benchmark::State& state) {
    const std::vector<uint8_t> bytes = screenPng();
    for (auto _ : state) {
        Ref<BitmapData> b = BitmapData::fromPNG(bytes);
        benchmark::DoNotOptimize(b->data());
    }
    state.SetItemsProcessed(state.iterations() * 1280 * 720);
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(decodeScreenPng)->Unit(benchmark::kMillisecond);

}  // namespace
