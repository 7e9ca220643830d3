// The chart editor's waveform on a 3-minute 44.1 kHz stereo track: the per-block summary
// (alone and on the worker), the rows of a 16-step section at 640 and 15,360 rows for a mono
// and a stereo track and both tracks (from the summary, and by the direct scan), and the
// redraw of the drawing with the frame that uploads it at the default zoom (640 rows, the
// visible window) and at the largest zoom (15,360 rows). Run it under xvfb-run with Mesa's
// software renderer for the upload variants; without a display they are skipped.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "bench/support/AllocationCounter.h"
#include "bench/support/EditorBench.h"
#include "bench/support/NoteBench.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/gl/GLRenderer.h"
#include "platform/media/Sound.h"
#include "platform/storage/SharedObject.h"
#include "source/editor/ChartingState.h"
#include "source/editor/WaveformPeaks.h"
#include "source/editor/WaveformWorker.h"
#include "source/play/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using namespace game;

namespace {

constexpr int RATE = 44100;
constexpr int64_t FRAMES = int64_t(RATE) * 180;
// A 16-step section at 100 BPM.
constexpr Float SECTION_MS = 2400;

std::shared_ptr<const platform::PcmBuffer> track(int channels, unsigned seed) {
    auto pcm = std::make_shared<platform::PcmBuffer>();
    pcm->channels = channels;
    pcm->sampleRate = RATE;
    pcm->samples.resize(size_t(FRAMES * channels));
    std::mt19937 random(seed);
    for (int16_t& s : pcm->samples) s = int16_t(int(random() % 20001) - 10000);
    return pcm;
}

const std::shared_ptr<const platform::PcmBuffer>& stereo() {
    static const auto pcm = track(2, 1);
    return pcm;
}
const std::shared_ptr<const platform::PcmBuffer>& mono() {
    static const auto pcm = track(1, 2);
    return pcm;
}
const WaveformPeaks* summaryOf(const std::shared_ptr<const platform::PcmBuffer>& pcm) {
    static std::shared_ptr<const WaveformPeaks> s = WaveformPeaks::summarise(*stereo());
    static std::shared_ptr<const WaveformPeaks> m = WaveformPeaks::summarise(*mono());
    return pcm == stereo() ? s.get() : m.get();
}

void BM_Summary(benchmark::State& state) {
    const auto& pcm = stereo();
    for (auto _ : state) benchmark::DoNotOptimize(WaveformPeaks::summarise(*pcm));
    state.counters["frames"] = double(FRAMES);
}

// Wall time from starting the worker to polling its summary on this thread.
void BM_SummaryOnWorker(benchmark::State& state) {
    const auto& pcm = stereo();
    WaveformWorker worker;
    std::vector<WaveformWorker::Done> done;
    for (auto _ : state) {
        done.clear();
        worker.start({pcm});
        while (!worker.poll(done)) std::this_thread::yield();
    }
}

// range(0): rows; range(1): 0 mono, 1 stereo, 2 both tracks; range(2): 1 from the summary.
void BM_Rows(benchmark::State& state) {
    const Int rows = Int(state.range(0));
    const int mode = int(state.range(1));
    const bool summary = state.range(2) != 0;
    WaveformPeaks::Table table = WaveformPeaks::emptyTable();
    const Float start = 60000;  // a minute in
    const long before = allocationCount();
    for (auto _ : state) {
        for (auto& channel : table)
            for (auto& list : channel) list.clear();
        if (mode != 0)
            WaveformPeaks::rows(*stereo(), summary ? summaryOf(stereo()) : nullptr, start, start + SECTION_MS,
                                1, table, rows);
        if (mode != 1)
            WaveformPeaks::rows(*mono(), summary ? summaryOf(mono()) : nullptr, start, start + SECTION_MS, 1,
                                table, rows);
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["rows"] = double(table[0][0].size());
    state.counters["allocs_per_call"] = double(allocationCount() - before) / double(state.iterations());
}

// The editor on a 100 BPM chart with the 3-minute track as its instrumental, in a window drawn
// by GL (headless when there is no display), on the manual clock.
struct World : editorbench::Editor {
    World() : Editor("wave", editorbench::chart(4), true) {
        editorbench::setSaveFlag("chart_waveformInst", true);
        vexel::VxG::sound->playMusic(platform::Sound::fromPcm(stereo()));
        vexel::VxG::sound->music->pause();
    }
};

World& world() {
    static World w;
    return w;
}

// range(0): zoom index; range(1): 1 with the frame that uploads. Two sections of the same
// length alternate, so every call draws anew.
void BM_Redraw(benchmark::State& state) {
    World& w = world();
    const bool upload = state.range(1) != 0;
    if (upload && !w.gl) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    w.editor->curZoom = int(state.range(0));
    ChartingState::curSec = 0;
    w.editor->reloadGridLayer();
    w.editor->updateWaveform();
    w.frame();
    int i = 0;
    for (auto _ : state) {
        ChartingState::curSec = (++i) % 2;
        w.editor->updateWaveform();
        if (upload) w.frame();
    }
    ChartingState::curSec = 0;
    state.counters["rows"] = w.editor->waveformSprite->get_height();
}

void BM_FrameOnly(benchmark::State& state) {
    World& w = world();
    if (!w.gl) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    w.editor->curZoom = 2;
    w.editor->reloadGridLayer();
    w.frame();
    for (auto _ : state) w.frame();
}

}  // namespace

BENCHMARK(BM_Summary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryOnWorker)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rows)
    ->ArgsProduct({{640, 15360}, {0, 1, 2}, {1, 0}})
    ->ArgNames({"rows", "tracks", "summary"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redraw)
    ->ArgsProduct({{2, 10}, {0, 1}})
    ->ArgNames({"zoom", "upload"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameOnly)->Unit(benchmark::kMillisecond);
