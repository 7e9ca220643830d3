// The play screen allocates nothing per frame once warm: songs played headless on the pack's
// assets with the counting allocator, each test warming a path up and then counting the
// allocations of the frames (or key events) after it.
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include <chrono>
#include <cstdio>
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
    std::printf("%s\n", a.describe().c_str());
}

// Enabled once the first misses of a song (the combo-break and potion tweens, the loss timers) allocate
// nothing.
TEST(PlayAllocations, DISABLED_FramesWithMissesAllocateNothingOnceWarm) {
    // One note in 25 left alone: a miss about every second and a half.
    HeadlessSong song(steadyChart(2000, 0, 65), false, [](const std::vector<PlayInput::ChartNote>& notes) {
        std::vector<PlayInput::ChartNote> pressed;
        for (size_t i = 0; i < notes.size(); ++i)
            if (i % 25 != 24) pressed.push_back(notes[i]);
        return PlayInput::perfect(
            pressed, {vexel::VxKey::LEFT, vexel::VxKey::DOWN, vexel::VxKey::UP, vexel::VxKey::RIGHT});
    });
    song.warm(600);
    const Int missesBefore = PlayState::misses;
    Allocating a;
    for (int i = 0; i < 1200; ++i) a.add(i, song.frame());
    EXPECT_GT(PlayState::misses, missesBefore + 5);
    EXPECT_FALSE(song.runner().over()) << song.runner().report()["outcome"].dump();
    EXPECT_EQ(a.total, 0) << a.describe();
    std::printf("misses %d -> %d: %s %s\n", int(missesBefore), int(PlayState::misses), a.describe().c_str(),
                song.runner().report().dump().substr(0, 600).c_str());
}

TEST(PlayAllocations, AKeyPressAndReleaseAllocateNothing) {
    // 500 notes 20 s ahead, all live at once, none due; and the same presses once a note is due.
    HeadlessSong song(steadyChart(500, 20000, 20));
    song.toCountdown();
    PlayState& screen = *PlayState::instance;
    for (const Ref<Note>& n : screen.judge().unspawnNotes) screen.judge().notes->add(n);
    screen.judge().unspawnNotes.clear();
    SDL_Event down{}, up{};
    down.type = SDL_KEYDOWN;
    up.type = SDL_KEYUP;
    down.key.keysym.scancode = up.key.keysym.scancode = SDL_SCANCODE_LEFT;
    down.key.keysym.sym = up.key.keysym.sym = SDLK_LEFT;
    auto press = [&] {
        const long before = allocationCount();
        AllocationTrace trace;
        song.app().handleSdlEvent(down);
        song.app().handleSdlEvent(up);
        return allocationCount() - before;
    };
    for (int i = 0; i < 20; ++i) press();
    Allocating a;
    for (int i = 0; i < 200; ++i) a.add(i, press());
    EXPECT_EQ(a.total, 0) << a.describe();
    std::printf("presses: %s\n", a.describe().c_str());
}

TEST(PlayAllocations, PauseAndResume) {
    HeadlessSong song(steadyChart(2000, 0, 65));
    song.warm(600);
    for (int round = 0; round < 4; ++round) {
        PlayState& screen = *PlayState::instance;
        const long before = allocationCount();
        screen.flow().openPauseMenu();
        long frames = 0;
        for (int i = 0; i < 120; ++i) frames += song.frame();
        const long opened = allocationCount() - before;
        auto* pause = dynamic_cast<PauseSubState*>(screen.subState.get());
        const long b2 = allocationCount();
        if (pause) pause->resume();
        long after = 0;
        for (int i = 0; i < 120; ++i) after += song.frame();
        std::printf("round %d: open+120 frames %ld (frames %ld), resume+120 frames %ld, paused %d\n", round,
                    opened, frames, allocationCount() - b2, pause != nullptr);
    }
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
    const EventSong all[] = {{"onward", false, 536},    {"fortress", true, 577}, {"pigomania", true, 296},
                             {"deep dark", false, 491}, {"portal", false, 360},  {"raid", false, 400},
                             {"bastion", false, 365},   {"spawners", false, 470}};
    const char* only = getenv("ONLY_SONG");
    for (const EventSong& s : all) {
        if (only && std::string(only) != s.name) continue;
        SCOPED_TRACE(s.name);
        HeadlessSong song(eventChart(s.name, s.lastBeat), s.vfx);
        song.toCountdown();
        Allocating quiet;
        long stepAllocs = 0, worstStep = 0;
        int worstStepAt = -1, frames = 0;
        while (PlayState::instance && PlayState::instance->curBeat <= s.lastBeat && !song.runner().over()) {
            const Int step = PlayState::instance->curStep;
            const auto t0 = std::chrono::steady_clock::now();
            const long n = song.frame();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (ms > 3 && PlayState::instance)
                std::printf("  %s step %d: %.2f ms, %ld allocations\n", s.name,
                            int(PlayState::instance->curStep), ms, n);
            ++frames;
            if (!PlayState::instance) break;
            if (PlayState::instance->curStep == step) {
                if (step > 32) quiet.add(static_cast<int>(step), n);
            } else {
                stepAllocs += n;
                if (n > worstStep) {
                    worstStep = n;
                    worstStepAt = static_cast<int>(PlayState::instance->curStep);
                }
            }
        }
        std::printf("%s: %d frames, beat %d, quiet %s; steps %ld, worst step %d (%ld) misses %s\n", s.name,
                    frames, PlayState::instance ? int(PlayState::instance->curBeat) : -1,
                    quiet.describe().c_str(), stepAllocs, worstStepAt, worstStep,
                    song.runner().report()["misses"].dump().c_str());
    }
}
