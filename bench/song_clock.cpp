// The song clock against the heard music over a three-minute song with jittering frame
// times, a pause, a restart and editor jumps. Counters: the largest and mean distance of the
// game's song position from what is heard, and backward steps outside explicit seeks.
// Arguments: helper (1) or frame time with a 20 ms resync (0); audio speed in 1/1000
// (999: 0.1 % slow); output: simulated device (1) or manual output (0); callback jitter in
// 1/10 ms.
#include <benchmark/benchmark.h>

#include "bench/support/SongClockRun.h"
#include "platform/core/Trace.h"

static void BM_SongClock(benchmark::State& state) {
    platform::setTraceSink([](const platform::TraceLine&) {});
    songclock::Config c;
    c.helper = state.range(0) != 0;
    c.audioSpeed = static_cast<double>(state.range(1)) / 1000;
    c.device = state.range(2) != 0;
    c.callbackJitterMs = static_cast<double>(state.range(3)) / 10;
    songclock::Result r;
    for (auto _ : state) r = songclock::run(c);
    state.counters["max_error_ms"] = r.maxErrorMs;
    state.counters["mean_error_ms"] = r.meanErrorMs;
    state.counters["backward_steps"] = static_cast<double>(r.backwardSteps);
    state.counters["frames"] = static_cast<double>(r.frames);
    platform::setTraceSink({});
}
BENCHMARK(BM_SongClock)
    ->ArgNames({"helper", "speed", "device", "jitter"})
    ->Args({1, 1000, 0, 0})
    ->Args({1, 999, 0, 0})
    ->Args({1, 1000, 1, 10})
    ->Args({1, 1000, 1, 30})
    ->Args({1, 1000, 1, 50})
    ->Args({1, 999, 1, 10})
    ->Args({1, 999, 1, 30})
    ->Args({1, 999, 1, 50})
    ->Args({0, 1000, 0, 0})
    ->Args({0, 999, 0, 0})
    ->Args({0, 999, 1, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
