// VxCollision::pixelPerfectCheck of two 128 by 128 sprites whose screen bounds overlap by
// 64 by 64, unturned and both turned by 45 degrees. Solid sprites are opaque, so the scan
// ends at the first pixel; hollow sprites are clear in the quarter facing the other, so
// unturned every pixel of the overlap is read. Bitmaps created and heap allocations per
// check after the first check must be 0.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "platform/display/BitmapData.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/util/VxBitmapDataPool.h"
#include "vexel/util/VxCollision.h"

using namespace vexel;
using platform::BitmapData;

namespace {

// A 128 by 128 image, opaque everywhere or only outside the quarter that faces the other.
Ref<VxSprite> sprite(Float x, Float y, bool solid, bool facesDownRight) {
    auto image = makeRef<BitmapData>(128, 128, true, 0xFFFFFFFF);
    if (!solid)
        image->fillRect(platform::Rectangle(facesDownRight ? 64 : 0, facesDownRight ? 64 : 0, 64, 64), 0);
    auto s = makeRef<VxSprite>(x, y);
    s->set_pixels(image);
    return s;
}

void run(benchmark::State& state, bool turned, bool solid) {
    VxG::initStatics();
    VxG::renderMethod = VxRenderMethod::DRAW_TILES;
    {
        Ref<VxSprite> a = sprite(0, 0, solid, true);
        Ref<VxSprite> b = sprite(64, 64, solid, false);
        if (turned) {
            a->set_angle(45);
            b->set_angle(45);
        }
        const bool expected = VxCollision::pixelPerfectCheck(a.get(), b.get());
        const uint64_t bitmaps = BitmapData::get_createdCount();
        const long allocations = allocationCount();
        long wrong = 0;
        for (auto _ : state) {
            const bool hit = VxCollision::pixelPerfectCheck(a.get(), b.get());
            wrong += hit != expected;
            benchmark::DoNotOptimize(hit);
        }
        const double iterations = static_cast<double>(state.iterations());
        state.counters["bitmaps_per_check"] =
            static_cast<double>(BitmapData::get_createdCount() - bitmaps) / iterations;
        state.counters["allocs_per_check"] =
            static_cast<double>(allocationCount() - allocations) / iterations;
        state.counters["hit"] = expected;
        if (wrong) state.SkipWithError("the result changed between checks");
    }
    VxBitmapDataPool::clear();
    VxG::destroyStatics();
}

}  // namespace

static void BM_PixelPerfectUnturnedSolid(benchmark::State& state) { run(state, false, true); }
BENCHMARK(BM_PixelPerfectUnturnedSolid)->Unit(benchmark::kMicrosecond);

static void BM_PixelPerfectUnturnedHollow(benchmark::State& state) { run(state, false, false); }
BENCHMARK(BM_PixelPerfectUnturnedHollow)->Unit(benchmark::kMicrosecond);

static void BM_PixelPerfectTurned45Solid(benchmark::State& state) { run(state, true, true); }
BENCHMARK(BM_PixelPerfectTurned45Solid)->Unit(benchmark::kMicrosecond);

static void BM_PixelPerfectTurned45Hollow(benchmark::State& state) { run(state, true, false); }
BENCHMARK(BM_PixelPerfectTurned45Hollow)->Unit(benchmark::kMicrosecond);
