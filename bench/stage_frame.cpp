// A stage's frame at 1280 x 720: the stage's scenery on the game camera, 200 note-sized
// sprites moving on the HUD camera, the overlay and menu cameras as the play screen makes
// them, with the stage's screen shaders when "vfx" is on. GL: drawn by the GL renderer
// (Mesa's software renderer under xvfb), ms per frame with glFinish, texture uploads per
// frame. CPU: the same frame on the recording renderer, mean and p99 ms and heap
// allocations per frame. "nether-video" also plays the fall video on the overlay camera
// with the HUD shown, so both filtered cameras and the video's uploads are in the frame.
// The pack's stage art is used where the pack has it (the program runs in the game folder).
// With STAGE_FRAME_SHOTS=DIR each GL scene also leaves a PNG of its frame in DIR.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/app/MainThread.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/GLRenderer.h"
#include "platform/gl/StageRenderer.h"
#include "platform/media/VideoPlayer.h"
#include "platform/storage/SharedObject.h"
#include "source/play/StageScenery.h"
#include "source/shell/ManifestResources.h"
#include "tests/support/VideoClip.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/system/VxVideoSprite.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using platform::Ref;

namespace {

// The clock step of one frame, about 8.33 ms. It is the simulated time per frame, not a limit on
// how long drawing one may take.
constexpr double FRAME_MS = 1000.0 / 120;

// Goes from the running program's own path two levels up and into "game", so the result doesn't
// depend on the working directory. If the link can't be read, the path is empty and the result is
// the relative "game".
std::filesystem::path gameFolder() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "game";
}

// The process id in the name keeps two runs at the same time apart. main removes the folder at the
// end.
std::filesystem::path scratch() {
    return std::filesystem::temp_directory_path() / ("pellox-bench-stage-" + std::to_string(::getpid()));
}

// The fall video: the pack's, else a 1280 x 720 clip made once.
std::string fallVideo() {
    // Worked out on the first call and kept for the process, so at most one clip is encoded. A
    // failure is kept too, as an empty string, which callers take as "no video".
    static const std::string path = [] {
        if (std::optional<std::string> p = platform::Assets::getPath("assets/videos/the_fall.mp4")) return *p;
        const std::string made = (scratch() / "the_fall.mp4").string();
        std::filesystem::create_directories(scratch());
        return testing_support::writeClip(made, 4, "orange", 1280, 720) ? made : std::string();
    }();
    return path;
}

// The state that stands in for the play screen. stage, vfx and video have to be set before
// create() runs, which Host's state factory does.
struct Scene : vexel::VxState {
    std::string stage;
    bool vfx = false, video = false;
    game::StageScenery scenery;
    Ref<vexel::VxCamera> camOther, camHUD, camMenu;
    std::vector<Ref<vexel::VxSprite>> notes;

    void create() override {
        using vexel::VxG;
        auto camera = [](bool transparent) {
            auto c = platform::makeRef<vexel::VxCamera>();
            // Zero alpha in the background keeps this camera from covering what the cameras below
            // it have drawn.
            if (transparent) c->bgColor = vexel::VxColor(0x00000000u);
            VxG::cameras->add(c, false);
            return c;
        };
        camOther = camera(true);
        camHUD = camera(true);
        camMenu = camera(true);
        game::StageScenery::Context c;
        // The scenery hands its objects over through this callback, so they become members of this
        // state in the order they are built, ahead of the notes.
        c.add = [this](const Ref<vexel::VxBasic>& o) { add(o); };
        c.camGame = VxG::get_camera();
        c.camHUD = camHUD;
        c.camOther = camOther;
        c.vfx = vfx;
        // The requested name is ignored: any video the scenery asks for is answered with the fall
        // video, or with nothing if no clip could be found or made.
        c.videoFile = [](const std::string&) -> std::optional<std::string> {
            const std::string f = fallVideo();
            return f.empty() ? std::nullopt : std::optional<std::string>(f);
        };
        scenery.buildBack(stage, c);
        scenery.buildMiddle(c);
        scenery.buildFront(c);
        // Needs both the flag and a scenery that made the video object. On a stage without one the
        // scene simply runs without video.
        if (video && scenery.videoFall) {
            camHUD->set_alpha(1);
            // Cleared before load, so that no handler attached while the scenery was built reacts
            // to this opening.
            scenery.videoFall->onOpening.removeAll();
            add(scenery.videoFall);
            scenery.videoFall->load(fallVideo(), true);
            // The stage loads it paused at 0; the events resume it.
            scenery.videoFall->set_time(0);
            scenery.videoFall->resume();
        }
        // One camera list shared by all 200 notes, so they draw on the HUD camera alone.
        auto list =
            platform::makeRef<vexel::VxCameraList>(std::initializer_list<Ref<vexel::VxCamera>>{camHUD});
        for (int i = 0; i < 200; ++i) {
            // Four lanes at x 100, 212, 324 and 436, one sprite width apart. The y of 0 only lasts
            // until the first update.
            auto n = platform::makeRef<vexel::VxSprite>(100 + (i % 4) * 112, 0);
            n->makeGraphic(112, 112, 0xFF40C0FFu);
            n->set_cameras(list);
            notes.push_back(n);
            add(n);
        }
    }
    void update(platform::Float elapsed) override {
        vexel::VxState::update(elapsed);
        static double t = 0;
        t += elapsed;
        // Notes rise 400 pixels a second and wrap every 1600, which is 4 s. At t = 1, note 0 is at
        // 720 - 400 = 320 and note 10 at 720 - 770 = -50. y stays above -880 and at most 720, so
        // with a height of 112 roughly half of the notes are on screen at a time. t is static: it
        // carries on from one scene to the next within the process.
        for (size_t i = 0; i < notes.size(); ++i) notes[i]->y = 720 - std::fmod(t * 400 + i * 37.0, 1600);
    }
};

// Sets up the whole engine for one benchmark run and takes it down again. The clock, the working
// directory, VxG and the assets are process-wide, so only one Host may exist at a time.
struct Host {
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    platform::RecordingRenderer recording;
    Ref<vexel::VxGame> game;
    // Initialised before the constructor's body changes the directory, so it holds the one to go
    // back to.
    std::filesystem::path previous = std::filesystem::current_path();

    Host(const std::string& stage, bool vfx, bool video, bool useGL) {
        platform::setTraceSink([](const platform::TraceLine&) {});
        platform::VideoPlayer::setAudioEnabled(false);
        // Asset paths such as "assets/videos/the_fall.mp4" are relative, so this comes before any
        // library is loaded. It throws if the folder doesn't exist.
        std::filesystem::current_path(gameFolder());
        // With the manual clock only frame() moves time, so each run shows the same animation
        // steps however slowly the renderer draws.
        platform::Clock::useManual(0);
        // Points saved data at the scratch folder, so a run doesn't write among the player's own
        // saves.
        platform::SharedObject::setSaveRoot((scratch() / "saves").string());
        platform::Application::Config c;
        c.headless = !useGL;
        c.window.width = 1280;
        c.window.height = 720;
        c.window.resizable = false;
        c.frameRate = 120;
        app = std::make_unique<platform::Application>(c);
        if (useGL) {
            gl = std::make_unique<platform::GLRenderer>();
            gl->install(*app);
        } else {
            recording.install(*app);
        }
        vexel::VxG::initStatics();
        game::ManifestResources::init(nullptr);
        // The libraries are loaded before the game is made, because the scene looks its art up in
        // them when it is created.
        for (const auto& library : game::ManifestResources::preloadLibraryNames)
            platform::Assets::loadLibrary(library);
        game = platform::makeRef<vexel::VxGame>(
            1280, 720,
            [stage, vfx, video] {
                // The factory holds copies of the three settings, so it doesn't matter whether the
                // game calls it during this constructor or on a later frame.
                auto s = platform::makeRef<Scene>();
                s->stage = stage;
                s->vfx = vfx;
                s->video = video;
                return Ref<vexel::VxState>(s);
            },
            1.0, 120, 120, true);
        app->stage().addChild(game);
    }
    ~Host() {
        // Teardown runs from the inside out: the game leaves the stage and is released first, then
        // the renderer while its application still exists, then the application. The engine's
        // statics and the assets go only after everything that used them.
        app->stage().removeChild(game.get());
        game = nullptr;
        platform::StageRenderer::uninstall(*app);
        gl.reset();
        app.reset();
        vexel::VxG::destroyStatics();
        platform::Assets::reset();
        platform::Clock::useReal();
        std::filesystem::current_path(previous);
    }
    void frame() {
        // The clock moves before the frame is run, so the frame already sees 1/120 s of elapsed
        // time.
        platform::Clock::advance(FRAME_MS);
        app->frame();
    }
};

// Sorts the caller's samples in place, so their frame order is lost afterwards. Needs at least one
// sample, since it divides by their number.
void report(benchmark::State& st, std::vector<double>& ms, long allocs) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double d : ms) sum += d;
    const double n = static_cast<double>(ms.size());
    st.counters["mean_ms"] = sum / n;
    // With 120 samples the index is 118, the second slowest frame; with 1000 it is 990. The min
    // keeps the index inside the vector.
    st.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(n * 0.99))];
    st.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
}

void gl(benchmark::State& st, const std::string& stage, bool vfx, bool video) {
    Host h(stage, vfx, video, true);
    // Half a second of untimed frames, so that first-use work such as loading and uploading the
    // stage's textures is mostly over before measuring.
    for (int i = 0; i < 60; ++i) {
        h.frame();
        platform::VideoPlayer::waitForEvents(1);
    }
    // Waits for the warm-up's remaining GL work, which would otherwise be charged to the first
    // measured frame.
    glFinish();
    if (const char* dir = std::getenv("STAGE_FRAME_SHOTS")) {
        // For example "nether-video-vfx.png". The folder must already exist: the stream doesn't
        // create it, and a failed open writes nothing and reports nothing.
        const std::string file =
            std::string(dir) + "/" + stage + (video ? "-video" : "") + (vfx ? "-vfx" : "") + ".png";
        h.app->captureNextFrame([file](const platform::BitmapData& image) {
            const std::vector<uint8_t> png = image.encodePNG();
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        });
        // Draws the frame to be captured. It comes before the upload baseline and the timed loop,
        // so a screenshot changes neither figure.
        h.frame();
        glFinish();
    }
    // New textures and in-place updates both send pixels.
    auto sent = [&h] { return h.gl->device().textures().uploads + h.gl->device().textures().updates; };
    // The renderer's counts are running totals, so the result is the difference from this point.
    const uint64_t uploads = sent();
    std::vector<double> ms;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        h.frame();
        // GL only queues commands. Without waiting here the time would cover issuing the frame,
        // not drawing it.
        glFinish();
        const double d =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        st.SetIterationTime(d / 1000);
        ms.push_back(d);
    }
    // Allocations aren't counted in GL runs, so their allocs_per_frame is a fixed 0, not a
    // measurement.
    report(st, ms, 0);
    st.counters["uploads_per_frame"] = static_cast<double>(sent() - uploads) / static_cast<double>(ms.size());
}

void cpu(benchmark::State& st, const std::string& stage, bool vfx, bool video) {
    Host h(stage, vfx, video, false);
    // Two simulated seconds of warm-up, so that buffers that grow on first use don't count as
    // allocations per frame.
    for (int i = 0; i < 240; ++i) h.frame();
    std::vector<double> ms;
    long allocs = 0;
    for (auto _ : st) {
        const long before = allocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        h.frame();
        const double d =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // Read before ms.push_back, so the growth of the sample vector isn't counted as the
        // frame's.
        allocs += allocationCount() - before;
        st.SetIterationTime(d / 1000);
        ms.push_back(d);
    }
    report(st, ms, allocs);
}

// Each name is passed to the scenery as the stage to build and is also part of the benchmark's
// name, which command-line filters match.
const char* const STAGES[] = {"bastion", "cave",   "deep-dark", "nether", "onward",
                              "pigo",    "portal", "raid",      "stage"};

}  // namespace

int main(int argc, char** argv) {
    for (const char* s : STAGES)
        for (bool vfx : {false, true}) {
            const std::string name = std::string(s) + (vfx ? "/vfx" : "/plain");
            // The benchmarks run after these loops have ended, so the lambdas copy s and vfx
            // instead of referring to the loop variables.
            benchmark::RegisterBenchmark(("GL/" + name).c_str(),
                                         [s, vfx](benchmark::State& st) { gl(st, s, vfx, false); })
                ->Iterations(120)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("CPU/" + name).c_str(),
                                         [s, vfx](benchmark::State& st) { cpu(st, s, vfx, false); })
                ->Iterations(1000)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    // 240 frames are two simulated seconds, so the video plays on through the whole measurement.
    benchmark::RegisterBenchmark("GL/nether-video/vfx",
                                 [](benchmark::State& st) { gl(st, "nether", true, true); })
        ->Iterations(240)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CPU/nether-video/vfx",
                                 [](benchmark::State& st) { cpu(st, "nether", true, true); })
        ->Iterations(1000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code form doesn't throw, so a folder that was never made or can't be removed
    // doesn't fail the run.
    std::filesystem::remove_all(scratch(), ec);
    return 0;
}
