// The pause screen open over a play screen of 2,000 notes, on the pack's assets, the manual
// clock and the recording renderer: after the screen's opening tweens have run, each
// measured frame is the game's update and draw collection. Reported: mean ms per frame, heap
// allocations per frame, and those outside the frames in which a pause track ended and the
// next one (or the same again) started.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/PlayScreenBench.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "source/data/NoteEntry.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayState.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/system/VxSound.h"

using namespace game;
using playbench::PlayScreenBench;

namespace {

// 2,000 taps of the player on the four lanes, 40 ms apart from 2 s on.
Ref<Song> chart() {
    std::vector<Ref<Section>> sections;
    for (int i = 0; i < 2000; ++i) {
        if (i % 64 == 0) sections.push_back(platform::makeRef<Section>());
        sections.back()->editSectionNotes().push_back(
            platform::makeRef<NoteEntry>(2000.0 + i * 40, i % 4, 0.0, 0));
    }
    auto song = platform::makeRef<Song>("bench", std::move(sections), 120);
    song->set("needsVoices", false);
    song->set("speed", 1.0);
    return song;
}

void BM_PauseFrame(benchmark::State& st) {
    PlayScreenBench w("pause");
    PlayState::SONG = chart();
    PlayState::storyWeek = 1;
    w.start();
    while (!(PlayState::instance && PlayState::instance->flow().startedCountdown)) w.frame();
    for (int i = 0; i < 120; ++i) w.frame();
    PlayState& screen = *PlayState::instance;
    // Every note on screen at once, as a dense song would have them.
    for (const Ref<Note>& n : screen.judge().unspawnNotes) screen.judge().notes->add(n);
    screen.flow().openPauseMenu();
    for (int i = 0; i < 240; ++i) w.frame();
    long allocs = 0, steadyAllocs = 0, changes = 0;
    double sum = 0;
    const Ref<vexel::VxSound>& music = PauseSubState::get_pauseMusic();
    for (auto _ : st) {
        // A track that ends makes way for the next one, which loads, or starts again: both play
        // on a new channel. Held through the frame, the old ones cannot lend their address to
        // the new ones (the next track may also be the same sound again, a random pick).
        const Ref<platform::Sound> track = music->get_sound();
        const Ref<platform::SoundChannel> channel = music->get_channel();
        const long before = allocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        w.frame();
        const auto t1 = std::chrono::steady_clock::now();
        allocs += allocationCount() - before;
        if (music->get_sound() != track || music->get_channel() != channel)
            ++changes;
        else
            steadyAllocs += allocationCount() - before;
        const double d = std::chrono::duration<double, std::milli>(t1 - t0).count();
        st.SetIterationTime(d / 1000);
        sum += d;
    }
    const double n = static_cast<double>(st.iterations());
    st.counters["mean_ms"] = sum / n;
    st.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    st.counters["allocs_steady"] = static_cast<double>(steadyAllocs);
    st.counters["track_changes"] = static_cast<double>(changes);
    st.counters["notes"] = static_cast<double>(screen.judge().notes->members.size());
    st.counters["paused"] = dynamic_cast<PauseSubState*>(screen.subState.get()) ? 1 : 0;
}
BENCHMARK(BM_PauseFrame)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
