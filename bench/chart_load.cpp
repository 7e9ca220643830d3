// Loading a chart: text to song record, then its tempo map. Synthetic charts of random
// lanes with a fifth of the notes held, sixteen-step sections of eight notes, a tempo
// change every 32 sections. Argument: notes.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "source/data/Conductor.h"
#include "source/data/Song.h"

namespace {
std::string syntheticChart(int notes) {
    std::mt19937 rng(42);
    std::string text =
        "{\"song\": {\"song\": \"Bench\", \"bpm\": 150, \"needsVoices\": true, \"speed\": 2.5, "
        "\"player1\": \"bf\", \"player2\": \"dad\", \"stage\": \"stage\", \"notes\": [";
    const int perSection = 8;
    const int sections = (notes + perSection - 1) / perSection;
    double time = 0;
    int made = 0;
    for (int s = 0; s < sections; ++s) {
        if (s) text += ",";
        const double bpm = s % 64 < 32 ? 150.0 : 180.0;
        text += "{\"lengthInSteps\": 16, \"bpm\": " + std::to_string(bpm) +
                ", \"changeBPM\": " + (s % 32 == 0 && s ? "true" : "false") +
                ", \"mustHitSection\": " + (s % 2 ? "true" : "false") +
                ", \"typeOfSection\": 0, \"altAnim\": false, \"sectionNotes\": [";
        for (int n = 0; n < perSection && made < notes; ++n, ++made) {
            if (n) text += ",";
            time += 50 + rng() % 200;
            const int lane = static_cast<int>(rng() % 8);
            const double sustain = rng() % 5 == 0 ? 100.0 + rng() % 900 : 0.0;
            text += "[" + std::to_string(time) + "," + std::to_string(lane) + "," + std::to_string(sustain) +
                    ",0]";
        }
        text += "]}";
    }
    return text + "]}}";
}
}  // namespace

static void BM_ChartLoad(benchmark::State& state) {
    platform::setTraceSink([](const platform::TraceLine&) {});
    const std::string text = syntheticChart(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        platform::Ref<game::Song> song = game::Song::fromText(text);
        game::Conductor::mapBPMChanges(song);
        benchmark::DoNotOptimize(song.get());
    }
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["tempo_changes"] = static_cast<double>(game::Conductor::bpmChangeMap.size());
    platform::setTraceSink({});
}
BENCHMARK(BM_ChartLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Text to record alone, what the free-play loader thread does for a row: the same charts,
// the note lists read beside the record.
static void BM_ChartRecord(benchmark::State& state) {
    const std::string text = syntheticChart(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        platform::Dynamic record;
        game::SectionNoteLists notes;
        std::string error;
        if (!game::Song::parseRecord(text, "bench", record, notes, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(record);
        benchmark::DoNotOptimize(notes);
        state.PauseTiming();
        record = nullptr;
        notes.clear();
        state.ResumeTiming();
    }
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ChartRecord)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
