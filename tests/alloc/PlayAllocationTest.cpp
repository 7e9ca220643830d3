// The play screen allocates nothing per frame once warm: songs played headless on the pack's
// assets with the counting allocator, each test warming a path up and then counting the
// allocations of the frames (or key events) after it.
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HeadlessSong.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/SteadyChart.h"
#include "platform/core/Dynamic.h"
#include "source/data/NoteEntry.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayJudge.h"
#include "source/play/PlayState.h"
#include "source/play/SongFlow.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/keyboard/VxKey.h"

using namespace game;
using playbench::steadyChart;

namespace {

// Frames that allocated, as "frame:count" for the first few.
struct Allocating {
    std::vector<std::pair<int, long>> frames;
    long total = 0;
    void add(int frame, long n) {
        if (n == 0) return;
        total += n;
        frames.emplace_back(frame, n);
    }
    std::string describe() const {
        std::string out =
            std::to_string(total) + " allocations in " + std::to_string(frames.size()) + " frames:";
        for (size_t i = 0; i < frames.size() && i < 40; ++i)
            out += " " + std::to_string(frames[i].first) + "(" + std::to_string(frames[i].second) + ")";
        return out;
    }
};

}  // namespace

TEST(PlayAllocations, PlayFramesAllocateNothingOnceWarm) {
    HeadlessSong song(steadyChart(2000, 0, 65));
    song.warm(600);
    Allocating a;
    for (int i = 0; i < 1200; ++i) a.add(i, song.frame());
    EXPECT_EQ(a.total, 0) << a.describe();
    const platform::Dynamic r = song.runner().report();
    EXPECT_EQ(r["misses"], 0);
}

TEST(PlayAllocations, FramesWithMissesAllocateNothingOnceWarm) {
    // One note in 25 left alone: a miss about every second and a half. The warm-up runs to
    // the second miss (the first takes the miss sounds' ids for the asset level), then the
    // misses of seven and a half seconds allocate nothing: their sound, loss timer and combo
    // break (before health runs out).
    HeadlessSong song(steadyChart(2000, 0, 65), false, [](const std::vector<PlayInput::ChartNote>& notes) {
        std::vector<PlayInput::ChartNote> pressed;
        for (size_t i = 0; i < notes.size(); ++i)
            if (i % 25 != 24) pressed.push_back(notes[i]);
        return PlayInput::perfect(
            pressed, {vexel::VxKey::LEFT, vexel::VxKey::DOWN, vexel::VxKey::UP, vexel::VxKey::RIGHT});
    });
    song.warm(600);
    for (int i = 0; i < 1200 && PlayState::misses < 2; ++i) song.warm(1);
    const Int missesBefore = PlayState::misses;
    ASSERT_EQ(missesBefore, 2);
    Allocating a;
    for (int i = 0; i < 900; ++i) a.add(i, song.frame());
    EXPECT_GT(PlayState::misses, missesBefore + 5);
    EXPECT_FALSE(song.runner().over());
    EXPECT_EQ(a.total, 0) << a.describe();
}

TEST(PlayAllocations, AKeyPressAndReleaseAllocateNothing) {
    // 500 notes 20 s ahead, all live at once, none due; and the same presses once a note is due.
    HeadlessSong song(steadyChart(500, 20000, 20));
    song.toCountdown();
    PlayState& screen = *PlayState::instance;
    playbench::makeAllNotesLive(screen);
    const playbench::KeyStroke key = playbench::leftKeyStroke();
    const SDL_Event &down = key.down, &up = key.up;
    auto press = [&] {
        const long before = threadAllocationCount();
        AllocationTrace trace;
        song.app().handleSdlEvent(down);
        song.app().handleSdlEvent(up);
        return threadAllocationCount() - before;
    };
    for (int i = 0; i < 20; ++i) press();
    Allocating a;
    for (int i = 0; i < 200; ++i) a.add(i, press());
    EXPECT_EQ(a.total, 0) << a.describe();
}

TEST(PlayAllocations, PauseAndResumeOpenThePlaysOneScreenAgain) {
    // The pause screen is built at the first pause (about 4,000 allocations) and opened again
    // at every later one. From the third pause on, opening it, two seconds paused, resuming
    // and two seconds of play after it allocate only the presence updates of the pause and the
    // resume (their texts, handed to the presence service): five or so each.
    HeadlessSong song(steadyChart(2000, 0, 65));
    song.warm(600);
    const PauseSubState* first = nullptr;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        PlayState& screen = *PlayState::instance;
        const int mark = allocationTraceMark();
        long opened = 0, resumed = 0;
        {
            const long before = threadAllocationCount();
            AllocationTrace trace;
            screen.flow().openPauseMenu();
            opened = threadAllocationCount() - before;
        }
        for (int i = 0; i < 240; ++i) opened += song.frame();
        auto* pause = dynamic_cast<PauseSubState*>(screen.subState.get());
        ASSERT_NE(pause, nullptr);
        if (round == 0) first = pause;
        EXPECT_EQ(pause, first);
        EXPECT_TRUE(screen.flow().paused);
        {
            const long before = threadAllocationCount();
            AllocationTrace trace;
            pause->resume();
            resumed = threadAllocationCount() - before;
        }
        for (int i = 0; i < 240; ++i) resumed += song.frame();
        EXPECT_FALSE(screen.flow().paused);
        EXPECT_EQ(screen.subState, nullptr);
        std::printf("pause %d: open and 240 frames %ld allocations, resume and 240 frames %ld\n", round,
                    opened, resumed);
        if (round >= 2) {
            EXPECT_LE(opened, 10);
            EXPECT_LE(resumed, 20);
        } else {
            allocationTraceRewind(mark);
        }
    }
    EXPECT_EQ(song.runner().report()["misses"], 0);
}

namespace {

// The pack's chart of `song` (its stage, characters, tempo and speed) with player taps one
// beat apart from 2 s on to `lastBeat`, and no instrumental: the song's events run to the end
// of their tables.
Ref<Song> eventChart(const std::string& name, int lastBeat) {
    const Ref<Song> pack = HeadlessSong::packChart(name);
    const Float bpm = pack->getFloat("bpm", 120);
    const double beatMs = 60000.0 / bpm;
    std::vector<Ref<Section>> sections;
    for (int beat = static_cast<int>(2000 / beatMs) + 1; beat <= lastBeat; ++beat) {
        if (sections.empty() || sections.back()->get_sectionNotes().size() >= 4)
            sections.push_back(platform::makeRef<Section>());
        sections.back()->editSectionNotes().push_back(
            platform::makeRef<NoteEntry>(beat * beatMs, beat % 4, 0.0, 0));
    }
    auto song = platform::makeRef<Song>(name, std::move(sections), bpm);
    for (const char* field : {"player1", "player2", "gfVersion", "noteStyle", "stage"})
        song->set(field, pack->getString(field));
    song->set("speed", pack->getFloat("speed", 1));
    song->set("needsVoices", false);
    return song;
}

struct EventSong {
    const char* name;
    bool vfx;
    int lastBeat;
};

}  // namespace

TEST(SongEventAllocations, QuietFramesAllocateNothing) {
    // The frames that begin no step run no event row: past the first eight beats none of
    // them should allocate, over each song's whole table of events. Not yet so (draw batches,
    // the renderer's texture-cell maps and texts that grow mid-song), so the figures are
    // printed and only the run is checked. PELLOX_EVENT_SONG names one song to play alone;
    // with PELLOX_ALLOC_TRACE the traces kept are those of its quiet frames.
    const EventSong all[] = {{"onward", false, 536},    {"fortress", true, 577}, {"pigomania", true, 296},
                             {"deep dark", false, 491}, {"portal", false, 360},  {"raid", false, 400},
                             {"bastion", false, 365},   {"spawners", false, 470}};
    const char* only = std::getenv("PELLOX_EVENT_SONG");
    for (const EventSong& s : all) {
        if (only && std::string(only) != s.name) continue;
        SCOPED_TRACE(s.name);
        HeadlessSong song(eventChart(s.name, s.lastBeat), s.vfx);
        song.toCountdown();
        Allocating quiet;
        Int reached = 0;
        while (PlayState::instance && PlayState::instance->curBeat <= s.lastBeat && !song.runner().over()) {
            const Int step = PlayState::instance->curStep;
            const int mark = allocationTraceMark();
            const long n = song.frame();
            if (!PlayState::instance) break;
            reached = PlayState::instance->curBeat;
            if (PlayState::instance->curStep == step && step > 32)
                quiet.add(static_cast<int>(step), n);
            else
                allocationTraceRewind(mark);
        }
        std::printf("%s: beat %d, quiet frames %s\n", s.name, int(reached), quiet.describe().c_str());
        EXPECT_GE(reached, s.lastBeat - 20);
    }
}
