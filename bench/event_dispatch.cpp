// The platform's per-frame event path: one "enterFrame" to a handful of listeners.
#include <benchmark/benchmark.h>

#include "platform/core/EventDispatcher.h"

using namespace platform;

static void BM_EnterFrameDispatch(benchmark::State& state) {
    auto d = makeRef<EventDispatcher>();
    int64_t sum = 0;
    for (int i = 0; i < state.range(0); ++i)
        d->addEventListener("enterFrame", [&sum, i](Event&) { sum += i; });
    d->addEventListener("keyDown", [&sum](Event&) { ++sum; });
    Event e("enterFrame");
    for (auto _ : state) {
        d->dispatchEvent(e);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EnterFrameDispatch)->Arg(1)->Arg(10);
