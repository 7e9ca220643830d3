// Fixing the line breaks of a 400-character line in a 300-pixel field: two measure-only
// layouts per space, no rasterising.
#include <benchmark/benchmark.h>

#include "vexel/VxG.h"
#include "vexel/addons/text/VxTypeText.h"

using namespace vexel;

static void BM_InsertBreakLines400(benchmark::State& state) {
    VxG::initStatics();
    String line;
    while (line.size() < 400) line += "lorem ipsum dolor sit amet ";
    line.resize(400);
    VxTypeText t(0, 0, 300, line, 8);
    for (auto _ : state) {
        t.resetText(line);
        t.insertBreakLines();
        benchmark::DoNotOptimize(t.get_finalText().data());
    }
    VxG::destroyStatics();
}
BENCHMARK(BM_InsertBreakLines400)->Unit(benchmark::kMillisecond);
