// Size expressions of layout documents against a layout of 200 widgets: percentages, point
// values, widget references with one operation, stretches and plain numbers, read for both
// axes in a fixed mix. Counters: allocations per evaluation.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/core/Trace.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI.h"

using namespace vexel;

namespace {

// target is the axis key passed to getDataSize, "w" or "h". Both members point at string literals,
// so views of them stay valid for the whole run.
struct Expression {
    const char* target;
    const char* text;
};

// As the readers hand them over: lower-cased.
constexpr Expression kMix[] = {
    {"w", "50%"},
    {"h", "12.5pt"},
    {"w", "w17.right+10"},
    {"h", "w3.height*2"},
    {"w", "stretch:w5,w150"},
    {"w", "320"},
    {"h", "w199.bottom-4pt"},
    {"w", "asset:w42.x"},
    {"w", "stretch:left,right"},
    {"w", "w8.center/2"},
    {"h", "33.3%"},
    {"h", "-12"},
    {"w", "stretch:w10.right,w11.left-2"},
    {"h", "w120.halfheight^2"},
    {"w", "nowhere.x+5"},
    {"h", "w77"},
};

String layoutText() {
    String t = "<layout><point_size x='1.5' y='2'/>";
    // The widgets form a grid of 20 columns and 10 rows: w42 sits at x 42 % 20 * 60 = 120 and y 42
    // / 20 * 70 = 140 (integer division) and is 20 + 42 % 40 = 22 wide. The mix names widgets up
    // to w199, so a smaller count would turn some references into misses.
    for (int i = 0; i < 200; ++i)
        t += "<region name='w" + std::to_string(i) + "' x='" + std::to_string(i % 20 * 60) + "' y='" +
             std::to_string(i / 20 * 70) + "' width='" + std::to_string(20 + i % 40) + "' height='30'/>";
    return t + "</layout>";
}

}  // namespace

static void BM_SizeExpression(benchmark::State& state) {
    platform::setTraceSink([](const platform::TraceLine&) {});
    VxG::initStatics();
    VxG::width = 1280;
    VxG::height = 720;
    {
        // The enclosing block releases this reference before destroyStatics runs.
        Ref<VxUI> ui = VxUI::create(XmlNode::parse(layoutText()));
        constexpr size_t n = sizeof kMix / sizeof kMix[0];
        // Filled before the count is read and the loop starts, so building them is in neither the
        // time nor allocs_per_eval.
        std::vector<std::string_view> texts, targets;
        for (const Expression& e : kMix) {
            texts.emplace_back(e.text);
            targets.emplace_back(e.target);
        }
        size_t i = 0;
        Float sum = 0;
        const long before = allocationCount();
        for (auto _ : state) {
            sum += ui->getDataSize(targets[i], texts[i], -1);
            // Wraps from 15 to 0 without a division. The 1,000,000 iterations are exactly 62,500
            // passes over the 16 expressions, so each one weighs the same.
            i = i + 1 == n ? 0 : i + 1;
        }
        benchmark::DoNotOptimize(sum);
        state.counters["allocs_per_eval"] =
            static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
        ui->destroy();
    }
    VxG::destroyStatics();
    platform::setTraceSink({});
}
BENCHMARK(BM_SizeExpression)->Iterations(1000000)->Unit(benchmark::kNanosecond);
