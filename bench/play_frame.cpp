// The play screen in steady state, on the pack's note sheets: a synthetic chart of 2,000
// entries (three lanes of taps every 65 ms, holds of two steps on the fourth lane), about
// 200 notes live at once, played with perfect presses given to the application as key
// events, on the manual clock, drawn by the recording renderer. After 600 warm-up frames
// each measured frame is the game's update and draw collection (with a combo pop-up every
// 500 frames); reported: mean and p99 ms per frame, heap allocations per frame, the live
// notes and the misses (the run fails unless the autoplay keeps every note, so the frames
// measured are play). A second benchmark times one key press (down and up) with about 500
// live notes, none of them due.
#include <benchmark/benchmark.h>

#include <SDL2/SDL_events.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/PlayScreenBench.h"
#include "bench/support/SteadyChart.h"
#include "platform/core/Clock.h"
#include "platform/core/Dynamic.h"
#include "source/data/Conductor.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/play/HeadlessRunner.h"
#include "source/play/PlayHud.h"
#include "source/play/PlayState.h"
#include "vexel/group/VxTypedGroup.h"

using namespace game;
using playbench::FRAME_MS;
using playbench::PlayScreenBench;
using playbench::steadyChart;

namespace {

// The play screen of `song`, played by the headless runner with perfect presses.
struct World : PlayScreenBench {
    std::unique_ptr<HeadlessRunner> runner;

    explicit World(const Ref<Song>& song) : PlayScreenBench("play") {
        PlayState::SONG = song;
        start();
        HeadlessRunner::Options o;
        o.song = song->get_song();
        o.autoplay = true;
        o.frameMs = FRAME_MS;
        runner = std::make_unique<HeadlessRunner>(*app, o);
    }
    ~World() { runner.reset(); }
    size_t live() const {
        return PlayState::instance && PlayState::instance->judge().notes
                   ? PlayState::instance->judge().notes->members.size()
                   : 0;
    }
};

void BM_PlayFrame(benchmark::State& st) {
    World w(steadyChart(2000, 0, 65));
    for (int i = 0; i < 600; ++i) w.runner->step();
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(st.max_iterations));
    long allocs = 0, heapAllocs = 0;
    size_t liveSum = 0;
    int popUps = 0;
    double next = platform::Clock::nowMs();
    for (auto _ : st) {
        // Every 500 frames the combo starts over (as a miss leaves it, without the miss), so
        // the frames measured include the combo pop-up at 60 hits in a row.
        PlayHud* hud = PlayState::instance ? &PlayState::instance->hud() : nullptr;
        if (ms.size() % 500 == 0 && hud) {
            PlayState::combo = 0;
            hud->canDoComboAnim = false;
        }
        const bool popUpDue = hud && !hud->canDoComboAnim;
        w.runner->feedKeys();
        next += FRAME_MS;
        platform::Clock::set(next);
        const long before = allocationCount();
        const long heapBefore = gAllocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        {
            AllocationTrace trace;
            w.app->frame();
        }
        const auto t1 = std::chrono::steady_clock::now();
        allocs += allocationCount() - before;
        heapAllocs += gAllocations.load() - heapBefore;
        const double d = std::chrono::duration<double, std::milli>(t1 - t0).count();
        st.SetIterationTime(d / 1000);
        ms.push_back(d);
        liveSum += w.live();
        if (popUpDue && hud->canDoComboAnim) ++popUps;
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double d : ms) sum += d;
    const double n = static_cast<double>(ms.size());
    st.counters["mean_ms"] = sum / n;
    st.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(n * 0.99))];
    st.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    st.counters["heap_allocs_per_frame"] = static_cast<double>(heapAllocs) / n;
    st.counters["live_notes"] = static_cast<double>(liveSum) / n;
    st.counters["combo_popups"] = popUps;
    st.counters["song_ms"] = Conductor::songPosition;
    // The figures are the play screen's only while the autoplay keeps every note.
    const platform::Dynamic r = w.runner->report();
    st.counters["misses"] = r["misses"].get<double>();
    if (!r["death"].is_null() || r["misses"] != 0 || !PlayState::instance || PlayState::instance->subState)
        st.SkipWithError("the autoplay lost notes: the frames measured are not play");
}
BENCHMARK(BM_PlayFrame)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

// One key of the player pressed and released with about 500 notes live and none due.
void BM_KeyPressWithLiveNotes(benchmark::State& st) {
    // 500 notes 20 s ahead, all moved into the live group at once (spawning takes one a frame).
    World w(steadyChart(500, 20000, 20));
    while (!(PlayState::instance && PlayState::instance->flow().startedCountdown)) w.runner->step();
    PlayState& screen = *PlayState::instance;
    playbench::makeAllNotesLive(screen);
    const playbench::KeyStroke key = playbench::leftKeyStroke();
    const SDL_Event &down = key.down, &up = key.up;
    long allocs = 0;
    for (auto _ : st) {
        const long before = allocationCount();
        w.app->handleSdlEvent(down);
        w.app->handleSdlEvent(up);
        allocs += allocationCount() - before;
    }
    st.counters["allocs_per_press"] = static_cast<double>(allocs) / static_cast<double>(st.iterations());
    st.counters["live_notes"] = static_cast<double>(w.live());
}
BENCHMARK(BM_KeyPressWithLiveNotes)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
