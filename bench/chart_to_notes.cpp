// From chart text to notes: a 10,000-note chart (every fifth note held for a second at 150
// beats a minute, so 30,000 notes) parsed, then every Note built with its look, the
// sheets already in the graphics cache. Arguments: notes, style (0 pixel, 1 atlas).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bench/support/AllocationCounter.h"
#include "bench/support/NoteBench.h"
#include "platform/core/Trace.h"
#include "source/data/Conductor.h"
#include "vexel/VxG.h"

static void BM_ChartToNotes(benchmark::State& state) {
    platform::setTraceSink([](const platform::TraceLine&) {});
    vexel::VxG::initStatics();
    notebench::registerSheets();
    const std::string text = notebench::syntheticChart(static_cast<int>(state.range(0)));
    const std::string style = state.range(1) ? "normal" : "default";
    game::Conductor::changeBPM(150);
    std::vector<platform::Ref<game::Note>> notes;
    {
        // Warm: the sheets and atlas in the cache, their grids and prefix lists found.
        platform::Ref<game::Song> song = game::Song::parseJSONshit(text);
        notebench::chartToNotes(*song, style, notes);
    }
    double total = 0;
    for (auto _ : state) {
        notes.clear();
        auto t0 = std::chrono::steady_clock::now();
        platform::Ref<game::Song> song = game::Song::parseJSONshit(text);
        notebench::chartToNotes(*song, style, notes);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    const double ms = total * 1000 / double(state.iterations());
    state.counters["notes"] = double(notes.size());
    state.counters["us_per_note"] = ms * 1000 / double(notes.size());
    std::printf("%s notes=%zu ms=%.2f us_per_note=%.3f\n", style.c_str(), notes.size(), ms,
                ms * 1000 / double(notes.size()));
    std::fflush(stdout);
    notes.clear();
    game::Note::globalRgbShaders.clear();
    vexel::VxG::destroyStatics();
    platform::Assets::reset();
    platform::setTraceSink({});
}
BENCHMARK(BM_ChartToNotes)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
