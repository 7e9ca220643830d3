// The CPU bitmap effects of the add-ons: a colour transform over a 1280 x 720 area, the wave
// effect on 256 x 256, and a full-screen trail area stamping 50 sprites.
#include <benchmark/benchmark.h>

#include "platform/display/BitmapData.h"
#include "platform/geom/ColorTransform.h"
#include "vexel/VxG.h"
#include "vexel/addons/effects/VxTrailArea.h"
#include "vexel/addons/effects/chainable/VxWaveEffect.h"

using namespace vexel;

// Three benchmarks time in-memory bitmap work, building their inputs before the timed loop and
// reusing them in every pass. The colour transform gets the same bitmap each time, while the other
// two run between VxG::initStatics and VxG::destroyStatics and destroy their effect object before
// the statics go.
static void BM_ColorTransform1280x720(benchmark::State& state) {
    platform::BitmapData b(1280, 720, true, 0x80FF8040u);
    const platform::ColorTransform fade(1, 1, 1, 0.8);
    for (auto _ : state) {
        b.colorTransform(b.get_rect(), fade);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_ColorTransform1280x720)->Unit(benchmark::kMillisecond);

static void BM_WaveApply256(benchmark::State& state) {
    VxG::initStatics();
    VxWaveEffect wave;
    auto source = makeRef<platform::BitmapData>(256, 256, true, 0xFF336699u);
    for (auto _ : state) {
        wave.update(1.0 / 120);
        // The clone gives apply a fresh copy, so source is never handed over itself; the cost of
        // copying is part of the measured time.
        Ref<platform::BitmapData> out = wave.apply(source->clone());
        benchmark::DoNotOptimize(out.get());
    }
    wave.destroy();
    VxG::destroyStatics();
}
BENCHMARK(BM_WaveApply256)->Unit(benchmark::kMillisecond);

static void BM_TrailAreaFullScreen50(benchmark::State& state) {
    VxG::initStatics();
    VxG::width = 1280;
    VxG::height = 720;
    auto area = makeRef<VxTrailArea>(0, 0, 1280, 720, 0.8, 1);
    auto image = makeRef<platform::BitmapData>(32, 32, true, 0xC0FF0000u);
    // Every sprite lies wholly inside the area: the last x is 49 * 24 = 1176, and y stays below
    // 680, leaving room for 32 pixels.
    for (int i = 0; i < 50; ++i) area->add(makeRef<VxSprite>(i * 24, (i * 37) % 680, VxGraphicAsset(image)));
    for (auto _ : state) area->draw();
    area->destroy();
    VxG::destroyStatics();
}
BENCHMARK(BM_TrailAreaFullScreen50)->Unit(benchmark::kMillisecond);
