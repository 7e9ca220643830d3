// The chart editor's whole frame (update and draw into the command lists) with 256 notes on
// the shown and the next section (128 in every section): while the song plays, while S is held (seeking
// forward, turning pages), and while the mouse wheel scrolls back and forth inside a section. CPU time per
// frame and heap allocations per frame. Headless: the GL replay is not measured.
#include <SDL2/SDL_events.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "bench/support/EditorBench.h"
#include "bench/support/NoteBench.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/media/Sound.h"
#include "platform/storage/SharedObject.h"
#include "source/editor/ChartingState.h"
#include "source/play/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using namespace game;

namespace {

// 128 notes a section, every fourth a hold: 256 on the shown and the next section.
struct World : editorbench::Editor {
    World() : Editor("frame", editorbench::chart(40, 128), false) {
        // A quiet 90-second instrumental.
        vexel::VxG::sound->playMusic(
            platform::Sound::fromSamples(std::vector<int16_t>(size_t(44100) * 90, 100), 1, 44100));
        vexel::VxG::sound->music->pause();
        for (int i = 0; i < 10; ++i) frame();
    }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        app->handleSdlEvent(e);
    }
    void wheel(int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        app->handleSdlEvent(e);
    }
    // Section 0 at its start, paused.
    void rewind() {
        editor->changeSection(0, true);
        for (int i = 0; i < 3; ++i) frame();
    }
};

World& world() {
    static World w;
    return w;
}

void report(benchmark::State& state, long allocationsBefore) {
    state.counters["allocs_per_frame"] =
        double(allocationCount() - allocationsBefore) / double(state.iterations());
    state.counters["notes"] =
        double(world().editor->curRenderedNotes->length + world().editor->nextRenderedNotes->length);
}

void BM_Playing(benchmark::State& state) {
    World& w = world();
    w.rewind();
    vexel::VxG::sound->music->play();
    for (int i = 0; i < 120; ++i) w.frame();
    const long before = allocationCount();
    for (auto _ : state) w.frame();
    report(state, before);
    vexel::VxG::sound->music->pause();
}

void BM_SeekingWithS(benchmark::State& state) {
    World& w = world();
    w.rewind();
    w.key(SDL_SCANCODE_S, true);
    for (int i = 0; i < 30; ++i) w.frame();
    const long before = allocationCount();
    int frames = 0;
    for (auto _ : state) {
        // Back to the start before the chart's sections run out.
        if (++frames % 4000 == 0) {
            state.PauseTiming();
            w.rewind();
            state.ResumeTiming();
        }
        w.frame();
    }
    report(state, before);
    w.key(SDL_SCANCODE_S, false);
    w.frame();
}

void BM_WheelScrolling(benchmark::State& state) {
    World& w = world();
    w.rewind();
    // Into the section's middle, then back and forth by one wheel step a frame.
    for (int i = 0; i < 8; ++i) {
        w.wheel(-1);
        w.frame();
    }
    int direction = 1;
    for (int i = 0; i < 60; ++i) {
        w.wheel(direction = -direction);
        w.frame();
    }
    const long before = allocationCount();
    for (auto _ : state) {
        w.wheel(direction = -direction);
        w.frame();
    }
    report(state, before);
}

}  // namespace

BENCHMARK(BM_Playing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekingWithS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelScrolling)->Unit(benchmark::kMillisecond);
