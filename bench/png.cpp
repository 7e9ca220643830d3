// Encoding a screenshot-like 1280 x 720 bitmap as PNG (unfiltered rows, zlib at its default
// level), and the CRC of its bytes alone.
#include <benchmark/benchmark.h>

#include "platform/display/BitmapData.h"
#include "platform/display/PngEncoder.h"

using namespace platform;

namespace {

// Flat areas, gradients and some noise, as a game frame has.
Ref<BitmapData> screen() {
    auto b = makeRef<BitmapData>(1280, 720, false, 0xFF000000u);
    uint32_t seed = 12345;
    for (Int y = 0; y < 720; ++y)
        for (Int x = 0; x < 1280; ++x) {
            seed = seed * 1664525u + 1013904223u;
            uint32_t c = y < 200 ? 0xFF203040u : (0xFF000000u | uint32_t(x / 5) << 16 | uint32_t(y / 3) << 8);
            if (x > 900 && y > 400) c ^= (seed >> 24) & 0x0F;
            b->setPixel32(x, y, c);
        }
    return b;
}

void BM_EncodeScreenshot(benchmark::State& state) {
    Ref<BitmapData> b = screen();
    size_t size = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png = PngEncoder::encode(*b);
        size = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.SetBytesProcessed(state.iterations() * 1280 * 720 * 4);
    state.counters["file_bytes"] = double(size);
}
BENCHMARK(BM_EncodeScreenshot)->Unit(benchmark::kMillisecond);

void BM_CrcOfAScreenshot(benchmark::State& state) {
    std::vector<uint8_t> bytes(1280 * 720 * 4 + 720);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    for (auto _ : state) benchmark::DoNotOptimize(PngEncoder::crc32(bytes.data(), bytes.size()));
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_CrcOfAScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace
