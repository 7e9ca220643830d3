// A HUD score line of 30 characters: laying it out and drawing it into a bitmap 1,000 times
// with a new number each time, the same with an eight-copy outline drawn under the text,
// and drawing it when it did not change (layout kept). Allocations per iteration are
// counted: after the first run the glyphs are cached and nothing may allocate.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/support/AllocationCounter.h"
#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"

using namespace platform;

namespace {

// "Score: 0001234 | Misses: 12 |" and a digit: 30 characters.
void scoreLine(String& out, int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Score: %07d | Misses: %02d | %d", i * 350 % 10000000, i % 100, i % 10);
    out = buf;
}

struct Setup {
    TextField field;
    BitmapData bitmap{256, 40, true, 0};
    String text;
    Setup() {
        field.set_defaultTextFormat(TextFormat("Terravox Seven", 16, 0xFFFFFF));
        field.set_autoSize(TextFieldAutoSize::LEFT);
        scoreLine(text, 0);
        field.set_text(text);
    }
    void clear() { bitmap.fillRect(bitmap.get_rect(), 0); }
};
}  // namespace

// 1,000 new score lines, each laid out and drawn once.
static void BM_ScoreLineLayoutAndDraw1000(benchmark::State& state) {
    Setup s;
    const Matrix at(1, 0, 0, 1, 0.5, 0.25);
    size_t allocations = 0;
    int n = 0;
    for (auto _ : state) {
        size_t before = allocationCount();
        for (int i = 0; i < 1000; ++i) {
            scoreLine(s.text, ++n);
            s.field.set_text(s.text);
            s.clear();
            s.bitmap.draw(&s.field, &at);
        }
        allocations += allocationCount() - before;
    }
    state.counters["allocs/line"] =
        benchmark::Counter(static_cast<double>(allocations) / (1000.0 * state.iterations()));
}
BENCHMARK(BM_ScoreLineLayoutAndDraw1000)->Unit(benchmark::kMillisecond);

// The same with an outline under the text as a bordered text sprite draws it (size 2,
// quality 1: eight copies at distance 1, eight at distance 2, then the text on top):
// seventeen draws per line.
static void BM_ScoreLineWithOutline1000(benchmark::State& state) {
    Setup s;
    Matrix m;
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            scoreLine(s.text, ++n);
            s.field.set_text(s.text);
            s.clear();
            m.identity();
            for (Float d : {1.0, 2.0}) {
                const Float steps[8][2] = {{-d, -d}, {d, 0},  {d, 0},  {0, d},
                                           {0, d},   {-d, 0}, {-d, 0}, {0, -d}};
                for (const auto& st : steps) {
                    m.translate(st[0], st[1]);
                    s.bitmap.draw(&s.field, &m);
                }
                m.translate(d, 0);
            }
            s.bitmap.draw(&s.field, &m);
        }
    }
}
BENCHMARK(BM_ScoreLineWithOutline1000)->Unit(benchmark::kMillisecond);

// Layout alone: a new line measured 1,000 times.
static void BM_ScoreLineLayoutOnly1000(benchmark::State& state) {
    Setup s;
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            scoreLine(s.text, ++n);
            s.field.set_text(s.text);
            benchmark::DoNotOptimize(s.field.get_textWidth());
        }
    }
}
BENCHMARK(BM_ScoreLineLayoutOnly1000)->Unit(benchmark::kMillisecond);

// An unchanged line drawn 1,000 times: no layout, only stamping.
static void BM_UnchangedScoreLineDraw1000(benchmark::State& state) {
    Setup s;
    const Matrix at(1, 0, 0, 1, 0, 0);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            s.clear();
            s.bitmap.draw(&s.field, &at);
        }
    }
}
BENCHMARK(BM_UnchangedScoreLineDraw1000)->Unit(benchmark::kMillisecond);
