// Whole songs with their scripted events: a synthetic chart of 2,000 player notes carrying
// an event song's name on its stage (fortress on "nether" with "vfx" and the pack's fall
// video, onward on "onward", pigomania on "pigo" with "vfx"), played by the headless runner
// with perfect presses on the manual clock and drawn by the recording renderer, from the
// countdown to past the song's last event. Reported: mean and p99 ms per frame, the first and
// the worst frame that began a beat (its beat, ms and allocations), and allocations per frame on the
// frames that began no step (so ran no event row).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/PlayScreenBench.h"
#include "platform/core/Clock.h"
#include "source/data/Conductor.h"
#include "source/data/NoteEntry.h"
#include "source/data/SaveValue.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/play/HeadlessRunner.h"
#include "source/play/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

using namespace game;
using playbench::FRAME_MS;
using playbench::PlayScreenBench;

namespace {

// `entries` player taps over the lanes, `gapMs` apart, from 2 s on; no instrumental (the
// songs library comes without its tracks), so the song clock runs on the frame time.
Ref<Song> chart(const char* name, const char* stage, int entries, double gapMs) {
    std::vector<Ref<Section>> sections;
    for (int i = 0; i < entries; ++i) {
        if (sections.empty() || sections.back()->get_sectionNotes().size() >= 16)
            sections.push_back(platform::makeRef<Section>());
        sections.back()->editSectionNotes().push_back(
            platform::makeRef<NoteEntry>(2000 + i * gapMs, i % 4, 0.0, 0));
    }
    auto song = platform::makeRef<Song>(name, std::move(sections), 120);
    song->set("needsVoices", false);
    song->set("speed", 1.0);
    song->set("stage", String(stage));
    return song;
}

struct World : PlayScreenBench {
    std::unique_ptr<HeadlessRunner> runner;

    World(const Ref<Song>& song, bool vfx) : PlayScreenBench("song-events", false) {
        PlayState::SONG = song;
        game = platform::makeRef<vexel::VxGame>(
            1280, 720,
            [vfx] {
                vexel::VxG::save->bind("zorble", "tessmorrow");
                QuillexEngineData::initSave();
                SaveValue::set("vfx", vfx);
                return platform::Ref<vexel::VxState>(platform::makeRef<PlayState>());
            },
            1.0, 120, 120, true);
        app->stage().addChild(game);
        HeadlessRunner::Options o;
        o.song = song->get_song();
        o.autoplay = true;
        o.frameMs = FRAME_MS;
        runner = std::make_unique<HeadlessRunner>(*app, o);
    }
    ~World() { runner.reset(); }
};

// Plays to just past `lastBeat`; each benchmark iteration is one frame.
void song(benchmark::State& st, const char* name, const char* stage, bool vfx, int lastBeat) {
    // 2,000 notes spread to the last event at 120 BPM.
    World w(chart(name, stage, 2000, (lastBeat * 500.0 - 2000) / 2000), vfx);
    std::vector<double> ms;
    long quietAllocs = 0, quietFrames = 0;
    double worstMs = 0, firstMs = -1;
    long worstAllocs = 0, firstAllocs = 0;
    int worstBeat = -1;
    // The runner takes the screen's notes for its presses once it has seen the screen.
    do {
        w.runner->step();
    } while (!PlayState::instance && !w.runner->over());
    double next = platform::Clock::nowMs();
    for (auto _ : st) {
        PlayState* const screen = PlayState::instance;
        const Int stepBefore = screen ? screen->curStep : 0;
        w.runner->feedKeys();
        next += FRAME_MS;
        platform::Clock::set(next);
        const long before = allocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        w.app->frame();
        const auto t1 = std::chrono::steady_clock::now();
        const long allocs = allocationCount() - before;
        const double d = std::chrono::duration<double, std::milli>(t1 - t0).count();
        st.SetIterationTime(d / 1000);
        ms.push_back(d);
        // The frame that leaves the song for the next screen is not one of the song's.
        if (!screen || PlayState::instance != screen) continue;
        const Int stepAfter = screen->curStep;
        if (stepAfter == stepBefore) {
            quietAllocs += allocs;
            ++quietFrames;
        } else if (stepAfter % 4 == 0) {
            if (firstMs < 0 && stepAfter >= 0) {
                firstMs = d;
                firstAllocs = allocs;
            }
            if (d > worstMs) {
                worstMs = d;
                worstAllocs = allocs;
                worstBeat = stepAfter / 4;
            }
        }
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double d : ms) sum += d;
    const double n = static_cast<double>(ms.size());
    st.counters["mean_ms"] = sum / n;
    st.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(n * 0.99))];
    st.counters["worst_beat"] = worstBeat;
    st.counters["worst_beat_ms"] = worstMs;
    st.counters["worst_beat_allocs"] = static_cast<double>(worstAllocs);
    st.counters["first_beat_ms"] = firstMs;
    st.counters["first_beat_allocs"] = static_cast<double>(firstAllocs);
    st.counters["quiet_allocs_per_frame"] =
        quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0;
    st.counters["frames"] = n;
}

// Iterations: enough frames at 120 fps for the last beat and the countdown.
int framesFor(int lastBeat) { return static_cast<int>((lastBeat * 0.5 + 4) * 120); }

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("fortress/nether/vfx",
                                 [](benchmark::State& st) { song(st, "fortress", "nether", true, 580); })
        ->Iterations(framesFor(580))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("onward/onward",
                                 [](benchmark::State& st) { song(st, "onward", "onward", false, 536); })
        ->Iterations(framesFor(536))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("pigomania/pigo/vfx",
                                 [](benchmark::State& st) { song(st, "pigomania", "pigo", true, 300); })
        ->Iterations(framesFor(300))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
