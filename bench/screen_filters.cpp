// The whole-screen effects on a 1280 x 720 frame drawn by the GL renderer (Mesa under xvfb):
// the frame alone, then with each effect, and with the colour matrix and the vignette together.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/ShaderFilter.h"
#include "platform/gl/GLRenderer.h"
#include "platform/storage/SharedObject.h"
#include "source/play/BlurVignetteShader.h"
#include "source/play/ChromaticAberration.h"
#include "source/play/Desaturation.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraFilters.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"

using namespace game;
using platform::Ref;

namespace {

// One window, renderer and game shared by all the benchmarks. Members are destroyed in reverse
// order: the game handle goes first, then the renderer, and the application last.
struct Host {
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    Ref<vexel::VxGame> game;
    Host() {
        // From here time moves only when frame() advances it, so the game sees the same step
        // however long a frame really takes.
        platform::Clock::useManual(0);
        // The process id in the name keeps runs going on side by side from sharing a save
        // directory.
        platform::SharedObject::setSaveRoot(
            (std::filesystem::temp_directory_path() / ("pellox-bench-filters-" + std::to_string(::getpid())))
                .string());
        platform::Application::Config c;
        c.window.width = 1280;
        c.window.height = 720;
        c.window.resizable = false;
        app = std::make_unique<platform::Application>(c);
        gl = std::make_unique<platform::GLRenderer>();
        gl->install(*app);
        vexel::VxG::initStatics();
        // A still picture: the left 640 columns in one opaque colour, the right 640 in another.
        struct Scene : vexel::VxState {
            void create() override {
                auto b = platform::makeRef<platform::BitmapData>(1280, 720, true, 0xFF336699u);
                b->fillRect(platform::Rectangle(0, 0, 640, 720), 0xFFCC8844u);
                add(platform::makeRef<vexel::VxSprite>(0, 0, vexel::VxGraphicAsset(b)));
            }
        };
        game = platform::makeRef<vexel::VxGame>(1280, 720, vexel::vxStateClass<Scene>(), 1.0, 60, 60, true);
        app->stage().addChild(game);
        frame();
    }
    void frame() {
        // The clock moves first, so the frame that follows sees a step of 1000 / 60, about 16.67
        // ms.
        platform::Clock::advance(1000.0 / 60);
        app->frame();
    }
};

Host& host() {
    // Built on the first call, which run() makes before its timed loop, so start-up is never
    // measured.
    static Host h;
    return h;
}

// Camera filters and the colour matrix go into two separate lists, one on the camera and one on
// the game. Both are replaced on every call, so no effect is left over from the benchmark before.
void run(benchmark::State& state, std::vector<Ref<platform::BitmapFilter>> cameraFilters, bool colourMatrix) {
    Host& h = host();
    vexel::VxG::get_camera()->setFilters(platform::makeRef<vexel::VxCameraFilters>());
    for (auto& f : cameraFilters) vexel::VxG::get_camera()->get_filters()->push_back(f);
    std::vector<Ref<platform::BitmapFilter>> gameFilters;
    // Four rows of five: red, green, blue and alpha weights, then an offset. The three colour rows
    // are equal, which gives grey: 204, 136, 68 weighs to 61.0 + 79.8 + 7.8 = 148.6 before the
    // offset. The last row passes alpha through.
    if (colourMatrix)
        gameFilters.push_back(platform::makeRef<platform::ColorMatrixFilter>(std::vector<platform::Float>{
            0.299, 0.587, 0.114, 0, 1, 0.299, 0.587, 0.114, 0, 1, 0.299, 0.587, 0.114, 0, 1, 0, 0, 0, 1, 0}));
    // Also called with an empty list, which clears a matrix set earlier.
    h.game->setFilters(gameFilters);
    // One untimed frame, so work done only when new filters are first drawn stays out of the
    // figures.
    h.frame();
    for (auto _ : state) h.frame();
}

}  // namespace

// The baseline: the other results less this one give the cost of their effects.
static void BM_Frame(benchmark::State& s) { run(s, {}, false); }
static void BM_ColourMatrix(benchmark::State& s) { run(s, {}, true); }
static void BM_Vignette(benchmark::State& s) {
    auto v = platform::makeRef<BlurVignetteShader>();
    // Set before update() and not touched again, so the strength stays at 0.5 for every frame.
    v->strenghValue = 0.5;
    v->update();
    run(s, {platform::makeRef<platform::ShaderFilter>(v)}, false);
}
static void BM_Chromatic(benchmark::State& s) {
    auto c = platform::makeRef<ChromaticAberration>();
    c->setOffsets(0.002, 0, -0.002);
    run(s, {platform::makeRef<platform::ShaderFilter>(c)}, false);
}
static void BM_Desaturation(benchmark::State& s) {
    run(s, {platform::makeRef<platform::ShaderFilter>(platform::makeRef<Desaturation>())}, false);
}
// Uses the same strength as BM_Vignette, so the combined time can be compared with the two effects
// measured singly.
static void BM_ColourMatrixAndVignette(benchmark::State& s) {
    auto v = platform::makeRef<BlurVignetteShader>();
    v->strenghValue = 0.5;
    v->update();
    run(s, {platform::makeRef<platform::ShaderFilter>(v)}, true);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourMatrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vignette)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chromatic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Desaturation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourMatrixAndVignette)->Unit(benchmark::kMillisecond);
