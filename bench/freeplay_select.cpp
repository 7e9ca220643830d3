// Free-play selection: every row has a 2 MB chart and a 3-minute stereo instrumental (files on
// disk, as the pack has them). Measures the main thread's cost of one change of row, the loader
// thread's time to a parsed chart and to a decoded preview, the longest frame while the row
// changes 20 times in a second, and the heap allocations of an idle frame. Recording backend,
// no audio device.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "bench/support/AllocationCounter.h"
#include "bench/support/GameWorld.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/core/Dynamic.h"
#include "source/controls/PlayerSettings.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/SongLoader.h"
#include "tools/common/OggVorbisEncoder.h"
#include "vexel/VxG.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A chart of about 2 MB: sections of four steps' worth of notes each.
String bigChart(const String& song) {
    String notes;
    notes.reserve(2u << 20);
    int section = 0;
    double t = 0;
    while (notes.size() < (2u << 20)) {
        if (section++) notes += ",";
        notes += R"({"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": [)";
        for (int k = 0; k < 16; ++k, t += 125.0) {
            if (k) notes += ",";
            notes += "[" + std::to_string(t) + ", " + std::to_string(k % 8) + ", " +
                     (k % 5 == 0 ? "250" : "0") + "]";
        }
        notes += "]}";
    }
    return R"({"song": {"song": ")" + song +
           R"(", "bpm": 150, "speed": 2.2, "needsVoices": true, "notes": [)" + notes + "]}}";
}

// Three minutes of a stereo chord at 44.1 kHz.
std::vector<uint8_t> longSong() {
    const int rate = 44100;
    const size_t frames = size_t(rate) * 180;
    std::vector<float> left(frames), right(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        left[i] = float(0.3 * std::sin(2 * M_PI * 220 * t) + 0.1 * std::sin(2 * M_PI * 330 * t));
        right[i] = float(0.3 * std::sin(2 * M_PI * 277 * t) + 0.1 * std::sin(2 * M_PI * 440 * t));
    }
    return oggvorbis::encode({left.data(), right.data()}, frames, rate, 0.3f, 7);
}

struct World : gamebench::GameWorld {
    Ref<platform::AssetLibrary> lib, shared, songs;

    World() : GameWorld("freeplay") {
        lib = library("default");
        shared = library("shared");
        songs = library("songs");
        const std::vector<uint8_t> song = longSong();
        FreeplayState probe;
        for (const SongMetadata& row : probe.songs) {
            String key;
            for (char ch : row.songName) key += char(std::tolower(static_cast<unsigned char>(ch)));
            const String chart = bigChart(row.songName);
            for (const String& name : {key, key + "-peaceful"})
                write(*lib, "assets/data/" + key + "/" + name + ".json", "TEXT", chart);
            write(*songs, "assets/songs/" + key + "/Inst.ogg", "MUSIC", song);
        }
        probe.destroy();
        for (int i = 0; i < 9; ++i)
            shared->addBytes("assets/shared/images/freeplay/discs/disc " + std::to_string(i) + ".png",
                             "IMAGE", gamebench::png(140, 140));
        for (const char* b : {"arrow_left", "arrow_right"})
            lib->addBytes(String("assets/images/qzButton/") + b + ".png", "IMAGE", gamebench::png(11, 51));
        lib->addBytes("assets/images/qzButton/button_square.png", "IMAGE", gamebench::png(20, 60));
        lib->addBytes("assets/images/healthBars.png", "IMAGE", gamebench::png(84, 9));
        for (const auto& [key, prefix] : std::vector<std::pair<String, String>>{
                 {"freeplay/background/freeplay chapt 1", "freeplay chapt 1 idle"},
                 {"freeplay/background/freeplay chapt 2", "freeplay chapt 2 idle"},
                 {"freeplay/jukebox/jukebox chapt 1", "jukebox chapt 1 START"},
                 {"freeplay/jukebox/jukebox chapt 2", "jukebox chapt 2 START"}}) {
            shared->addBytes("assets/shared/images/" + key + ".png", "IMAGE", gamebench::png(640, 360));
            const String xml = "<TextureAtlas><SubTexture name=\"" + prefix +
                               "0000\" x=\"0\" y=\"0\" width=\"640\" height=\"360\"/></TextureAtlas>";
            shared->addBytes("assets/shared/images/" + key + ".xml", "TEXT",
                             std::vector<uint8_t>(xml.begin(), xml.end()));
        }
        for (const char* icon : {"bf-terravox", "gf-terravox", "pillager", "zombolio", "wither-skelly",
                                 "brute", "bf-pixel", "gf-pixel", "old-zombPig", "none"})
            lib->addBytes(String("assets/images/icons/icon-") + icon + ".png", "IMAGE",
                          gamebench::png(300, 150));
        lib->addBytes("assets/images/icons/icon-warden.png", "IMAGE", gamebench::png(250, 150));

        start();
        PlayerSettings::init();
        frame();
    }
    FreeplayState* open() {
        Ref<FreeplayState> next = platform::makeRef<FreeplayState>();
        vexel::VxG::switchState(next);
        for (int i = 0; i < 600 && vexel::VxG::get_state() != next.get(); ++i) frame();
        return next.get();
    }
    // Frames until the loader has answered for the selected row (and has had time to go idle).
    void settle(FreeplayState* fp) {
        for (int i = 0; i < 20000; ++i) {
            if (fp->chartLoad() != FreeplayState::Load::Pending &&
                fp->audioLoad() != FreeplayState::Load::Pending)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frame();
        }
    }
};

World& world() {
    static World w;
    return w;
}

}  // namespace

static void BM_SelectionChange(benchmark::State& state) {
    World& w = world();
    FreeplayState* fp = w.open();
    w.settle(fp);
    int step = 1;
    for (auto _ : state) {
        fp->changeSelection(step);
        step = -step;
        state.PauseTiming();
        w.frame();
        state.ResumeTiming();
    }
    state.SetLabel("main thread, one change of row");
}
BENCHMARK(BM_SelectionChange)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The loader alone, a fresh one per run so nothing comes from its cache.
static void loaderRun(benchmark::State& state, bool audio) {
    world();
    const String key = "bastion";
    double total = 0;
    for (auto _ : state) {
        SongLoader loader;
        SongLoader::Request r;
        r.generation = 1;
        r.chart = SongLoader::resolve("assets/data/bastion/bastion.json", "TEXT");
        if (audio) r.audio = SongLoader::resolve("songs:assets/songs/bastion/Inst.ogg", "SOUND");
        const auto t0 = Clock::now();
        loader.post(std::move(r));
        SongLoader::Result got, part;
        while (!(got.chartDone && (!audio || got.audioDone))) {
            if (loader.poll(part)) {
                if (part.chartDone) got.chartDone = true;
                if (part.audioDone) got.audioDone = true;
                if (part.chartDone) loader.retire(part.chart.take());
            }
            // A frame's main thread sleeps between frames: a spinning one would take the
            // loader's core on a busy machine.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        const double ms = msSince(t0);
        total += ms;
        state.SetIterationTime(ms / 1000);
        // The loader's thread frees what it was given after it stops; let it, so that the next
        // run's thread does not share the machine with it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    state.counters["ms"] = total / double(state.iterations());
    state.SetLabel(audio ? "worker: parsed chart and decoded 3-minute preview" : "worker: parsed 2 MB chart");
}
static void BM_WorkerChart(benchmark::State& state) { loaderRun(state, false); }
BENCHMARK(BM_WorkerChart)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
static void BM_WorkerPreview(benchmark::State& state) { loaderRun(state, true); }
BENCHMARK(BM_WorkerPreview)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Twenty changes in one second of 120 frames: the longest whole frame.
static void BM_BurstLongestFrame(benchmark::State& state) {
    World& w = world();
    FreeplayState* fp = w.open();
    w.settle(fp);
    double longest = 0;
    for (auto _ : state) {
        for (int f = 0; f < 120; ++f) {
            const auto t0 = Clock::now();
            if (f % 6 == 0) fp->changeSelection(f % 12 == 0 ? 1 : 2);
            w.frame();
            longest = std::max(longest, msSince(t0));
        }
    }
    state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_BurstLongestFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

static void BM_IdleFrame(benchmark::State& state) {
    World& w = world();
    FreeplayState* fp = w.open();
    w.settle(fp);
    // Tweens, score and prefetching come to rest.
    for (int i = 0; i < 240; ++i) w.frame();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (int i = 0; i < 10; ++i) w.frame();
    const long start = allocationCount();
    long frames = 0;
    for (auto _ : state) {
        w.frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocationCount() - start) / double(frames);
}
BENCHMARK(BM_IdleFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);
