// The chart editor's grid and section redraw: reloadGridLayer at the smallest, default and
// largest zoom for 16- and 32-step sections, cold (checkerboards made anew) and cached, with
// and without the frame that uploads the textures; and updateGrid with 16, 64 and 256 notes
// split over the shown and the next section. Run it under xvfb-run with Mesa's software
// renderer for the upload variants; without a display they are skipped.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "bench/support/EditorBench.h"
#include "bench/support/NoteBench.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/gl/GLRenderer.h"
#include "platform/storage/SharedObject.h"
#include "source/data/Conductor.h"
#include "source/editor/ChartingState.h"
#include "source/notes/Note.h"
#include "source/play/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/group/VxTypedGroup.h"

using namespace game;

namespace {

// The editor on a chart of 100 BPM in a window drawn by GL (headless when there is no
// display), on the manual clock.
struct World : editorbench::Editor {
    World() : Editor("grid", editorbench::chart(4), true) {}
    // The shown and the next section `steps` long; `notes` entries split over both, every
    // fourth a hold.
    void chart(int steps, int notes) {
        auto& sections = editor->get_song()->editNotes();
        for (int s = 0; s < 2; ++s) {
            Section& sec = *sections[size_t(s)];
            sec.set("lengthInSteps", steps);
            auto& list = sec.editSectionNotes();
            list.clear();
            for (int i = s; i < notes; i += 2)
                list.push_back(platform::makeRef<NoteEntry>(s * 2400 + (i / 2 % steps) * 150.0, i % 8,
                                                            i % 4 == 0 ? 300.0 : 0.0, 0));
        }
        ChartingState::curSec = 0;
    }
};

World& world() {
    static World w;
    return w;
}

// range(0): zoom index; range(1): steps; range(2): 1 cold, 0 cached; range(3): 1 with the frame.
void BM_ReloadGridLayer(benchmark::State& state) {
    World& w = world();
    const bool cold = state.range(2) != 0, upload = state.range(3) != 0;
    if (upload && !w.gl) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    w.chart(int(state.range(1)), 0);
    w.editor->curZoom = int(state.range(0));
    w.editor->reloadGridLayer();
    w.frame();
    const uint64_t madeBefore = ChartingState::gridBitmapsMade();
    const long before = allocationCount();
    for (auto _ : state) {
        if (cold) w.editor->clearGridCache();
        w.editor->reloadGridLayer();
        if (upload) w.frame();
    }
    state.counters["allocs_per_call"] = double(allocationCount() - before) / double(state.iterations());
    state.counters["grids_per_call"] =
        double(ChartingState::gridBitmapsMade() - madeBefore) / double(state.iterations());
    state.counters["grid_px"] = w.editor->gridBG->get_height();
}

// The frame alone, for the upload variants' share.
void BM_FrameOnly(benchmark::State& state) {
    World& w = world();
    if (!w.gl) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    w.chart(16, 0);
    w.editor->curZoom = 2;
    w.editor->reloadGridLayer();
    w.frame();
    for (auto _ : state) w.frame();
}

void BM_UpdateGrid(benchmark::State& state) {
    World& w = world();
    w.chart(16, int(state.range(0)));
    w.editor->curZoom = 2;
    w.editor->reloadGridLayer();
    w.editor->updateGrid();  // the pools warm
    const long before = allocationCount();
    for (auto _ : state) w.editor->updateGrid();
    state.counters["allocs_per_call"] = double(allocationCount() - before) / double(state.iterations());
    state.counters["notes"] =
        double(w.editor->curRenderedNotes->length + w.editor->nextRenderedNotes->length);
}

void gridArgs(benchmark::internal::Benchmark* b) {
    for (int upload : {0, 1})
        for (int cold : {1, 0})
            for (int steps : {16, 32})
                for (int zoom : {0, 2, 10}) b->Args({zoom, steps, cold, upload});
}

}  // namespace

BENCHMARK(BM_ReloadGridLayer)->Apply(gridArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateGrid)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
