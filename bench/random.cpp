// The shared generator's common draws, 1e7 calls per run: int(0, 100), float() and
// floatNormal() (half of whose calls use the stored spare).
#include <benchmark/benchmark.h>

#include "vexel/math/VxRandom.h"

using namespace vexel;

namespace {
// A 64-bit constant, so the item count below is worked out in 64 bits; being even, it splits the
// normal draws into equal halves with and without the spare.
constexpr int64_t kCalls = 10000000;
}

static void BM_RandomInt(benchmark::State& state) {
    VxRandom r(12345);
    for (auto _ : state) {
        int64_t sum = 0;
        // The sum restarts at 0 for each run and reaches at most 10,000,000 * 100 = 1e9. Handing
        // it to DoNotOptimize keeps the draws from being removed as unused.
        for (int64_t i = 0; i < kCalls; ++i) sum += r.int_(0, 100);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_RandomInt)->Unit(benchmark::kMillisecond);

static void BM_RandomFloat(benchmark::State& state) {
    VxRandom r(12345);
    for (auto _ : state) {
        Float sum = 0;
        for (int64_t i = 0; i < kCalls; ++i) sum += r.float_();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_RandomFloat)->Unit(benchmark::kMillisecond);

static void BM_RandomFloatNormal(benchmark::State& state) {
    // Seeded once outside the timed loop, so later runs continue the sequence instead of repeating
    // it.
    VxRandom r(12345);
    for (auto _ : state) {
        Float sum = 0;
        for (int64_t i = 0; i < kCalls; ++i) sum += r.floatNormal();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_RandomFloatNormal)->Unit(benchmark::kMillisecond);
