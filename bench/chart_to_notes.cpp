// From chart text to notes: a 10,000-note chart (every fifth note held for a second at 150
// beats a minute, so 30,000 notes) parsed, then every Note built with its look, the
// sheets already in the graphics cache. Arguments: notes, style (0 pixel, 1 atlas).
// BM_NoteConstruct splits the cost by kind of object.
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
        platform::Ref<game::Song> song = game::Song::fromText(text);
        notebench::chartToNotes(*song, style, notes);
    }
    double total = 0;
    for (auto _ : state) {
        notes.clear();
        auto t0 = std::chrono::steady_clock::now();
        platform::Ref<game::Song> song = game::Song::fromText(text);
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

// One kind of object made 10,000 times, to show where the cost of a note lies: 0 a bare
// sprite, 1 a head note, 2 a sustain piece, 3 a head of the atlas style.
static void BM_NoteConstruct(benchmark::State& state) {
    platform::setTraceSink([](const platform::TraceLine&) {});
    vexel::VxG::initStatics();
    notebench::registerSheets();
    std::vector<platform::Ref<vexel::VxSprite>> sprites;
    std::vector<platform::Ref<game::Note>> notes;
    sprites.reserve(30000);
    notes.reserve(30000);
    const int kind = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        sprites.clear();
        notes.clear();
        platform::Ref<game::Note> head = game::Note::create(0, 1);
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i) {
            if (kind == 0) sprites.push_back(platform::makeRef<vexel::VxSprite>());
            if (kind == 1) notes.push_back(game::Note::create(i, i % 4));
            if (kind == 2) notes.push_back(game::Note::create(i, 1, head.get(), true));
            if (kind == 3)
                notes.push_back(game::Note::create(i, i % 4, nullptr, false, 0, "funky", "normal"));
        }
    }
    state.counters["us_per_object"] = benchmark::Counter(
        10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    sprites.clear();
    notes.clear();
    game::Note::globalRgbShaders.clear();
    vexel::VxG::destroyStatics();
    platform::Assets::reset();
}
BENCHMARK(BM_NoteConstruct)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
