// Sprite throughput: N sprites of a 32 x 32 graphic falling under gravity and bouncing in a
// 1280 x 720 game at 120 updates a second, through the whole engine: the state's update,
// every sprite's draw into the camera batches, the cameras' render into their canvases and
// the renderer's walk of the display list.
//
// BM_BunnyGL plays each frame with OpenGL (run under xvfb-run with Mesa's software renderer:
// LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" bench/bench_bunnymark);
// BM_BunnyCPU stops at the recorded draw queue, without GL. Variants: two alternating
// graphics, tinted sprites, three cameras. BM_BunnyGLMaxN searches the largest N that holds
// 8.33 ms a frame. Every run prints "N=<n> ms_per_frame=<x>" and counts heap allocations
// per frame after the warm-up; all_threads_cpu_ms is the CPU time of every thread per frame
// (the software rasteriser's threads too), steadier than the wall on a busy machine.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/support/AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/GLRenderer.h"
#include "platform/storage/SharedObject.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using namespace vexel;

namespace {

constexpr Int W = 1280;
constexpr Int H = 720;
constexpr Int SIZE = 32;
constexpr int WARM_UP = 60;

struct Options {
    int n = 1000;
    int graphics = 1;  // 2: neighbours alternate between two graphics
    bool colored = false;
    int cameras = 1;
};

// The bunnies and their bouncing.
class BunnyState : public VxState {
public:
    explicit BunnyState(Options o) : _o(o) {}

    void create() override {
        VxRandom random(12345);
        auto bitmap = [](uint32_t color) {
            auto b = makeRef<platform::BitmapData>(SIZE, SIZE, true, color);
            b->fillRect(platform::Rectangle(8, 8, 16, 16), 0xFFFFFFFFu);
            return b;
        };
        Ref<platform::BitmapData> images[2] = {bitmap(0xFFE08040u), bitmap(0xFF4080E0u)};
        for (int i = 1; i < _o.cameras; ++i) {
            auto c = makeRef<VxCamera>();
            c->bgColor = VxColor(0x00000000u);
            VxG::cameras->add(c);
        }
        for (int i = 0; i < _o.n; ++i) {
            auto s = makeRef<VxSprite>(random.float_(0, W - SIZE), random.float_(0, H / 2.0));
            s->loadGraphic(images[_o.graphics > 1 ? i % 2 : 0]);
            s->velocity->set(random.float_(-100, 100), random.float_(-100, 100));
            s->acceleration->set(0, 750);
            if (_o.colored) s->set_color(VxColor(static_cast<uint32_t>(random.int_(0, 0xFFFFFF))));
            add(s);
        }
    }

    void update(Float elapsed) override {
        VxState::update(elapsed);
        constexpr Float maxX = W - SIZE, maxY = H - SIZE;
        for (const Ref<VxBasic>& m : members) {
            auto* s = static_cast<VxSprite*>(m.get());
            if (s->x < 0) {
                s->set_x(0);
                s->velocity->set_x(-s->velocity->x);
            } else if (s->x > maxX) {
                s->set_x(maxX);
                s->velocity->set_x(-s->velocity->x);
            }
            if (s->y > maxY) {
                s->set_y(maxY);
                s->velocity->set_y(s->velocity->y * -0.85);
            } else if (s->y < 0) {
                s->set_y(0);
                s->velocity->set_y(0);
            }
        }
    }

private:
    Options _o;
};

// One application for the whole run: a window when there is a display, else headless.
struct Host {
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    Host() {
        platform::Clock::useManual(0);
        // The engine's save record goes to a folder of the run, not the player's. Set first,
        // so that the save registry outlives the application, which flushes it at exit.
        platform::SharedObject::setSaveRoot(
            (std::filesystem::temp_directory_path() / ("vexel-bunnymark-" + std::to_string(::getpid())))
                .string());
        platform::Application::Config config;
        config.window.width = W;
        config.window.height = H;
        config.window.resizable = false;
        config.frameRate = 120;
        try {
            app = std::make_unique<platform::Application>(config);
            gl = std::make_unique<platform::GLRenderer>();
        } catch (const std::exception&) {
            gl.reset();
            app.reset();
            config.headless = true;
            app = std::make_unique<platform::Application>(config);
        }
    }
};

Host& host() {
    static Host h;
    return h;
}

// A fresh engine with the bunny state, made and dropped around each run.
struct Game {
    Ref<VxGame> game;
    explicit Game(Options o) {
        host();  // the stage decides the render method, so it comes first
        VxG::initStatics();
        game = makeRef<VxGame>(
            W, H, [o] { return Ref<VxState>(makeRef<BunnyState>(o)); }, 1.0, 120, 120, true);
        host().app->stage().addChild(game);
    }
    ~Game() {
        host().app->stage().removeChild(game.get());
        game = nullptr;
        VxG::destroyStatics();
    }
};

// One frame: a step of 1/120 second and the draw, then the render.
void frame(platform::StageRenderer* renderer, bool withGL) {
    platform::Clock::advance(1000.0 / 120);
    platform::Stage& stage = host().app->stage();
    stage.dispatch(platform::Event::ENTER_FRAME);
    renderer->render(stage, W, H);
    if (withGL) {
        host().app->window()->present();
        glFinish();
    }
}

double runFrames(platform::StageRenderer* renderer, bool withGL, int frames) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame(renderer, withGL);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
}

void bunnies(benchmark::State& state, Options o, bool withGL) {
    if (withGL && !host().gl) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    platform::RecordingRenderer recording;
    platform::StageRenderer* renderer =
        withGL ? static_cast<platform::StageRenderer*>(host().gl.get()) : &recording;
    Game g(o);
    for (int i = 0; i < WARM_UP; ++i) frame(renderer, withGL);

    const uint64_t before = allocationCount();
    double total = 0;
    const std::clock_t cpu0 = std::clock();  // every thread's, the driver's included
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame(renderer, withGL);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    const double ms = total * 1000 / double(state.iterations());
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / double(state.iterations());
    state.counters["batches"] = VxDrawBaseItem::drawCalls;
    state.counters["gl_draw_calls"] = renderer->stats().drawCalls;
    state.counters["quads"] = renderer->stats().quads;
    state.counters["us_per_sprite"] = ms * 1000 / o.n;
    state.counters["all_threads_cpu_ms"] =
        double(std::clock() - cpu0) * 1000 / CLOCKS_PER_SEC / double(state.iterations());
    std::printf("%s N=%d ms_per_frame=%.3f us_per_sprite=%.4f\n", withGL ? "gl" : "cpu", o.n, ms,
                ms * 1000 / o.n);
    std::fflush(stdout);
}

Options options(const benchmark::State& state) {
    Options o;
    o.n = int(state.range(0));
    o.graphics = int(state.range(1));
    o.colored = state.range(2) != 0;
    o.cameras = int(state.range(3));
    return o;
}

void BM_BunnyGL(benchmark::State& state) { bunnies(state, options(state), true); }
void BM_BunnyCPU(benchmark::State& state) { bunnies(state, options(state), false); }

// The largest N whose frames take at most 8.33 ms, to 2 %.
void BM_BunnyGLMaxN(benchmark::State& state) {
    if (!host().gl) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    int best = 0;
    for (auto _ : state) {
        int lo = 50, hi = 20000;
        while (hi - lo > lo / 50) {
            const int mid = (lo + hi) / 2;
            Options o;
            o.n = mid;
            Game g(o);
            runFrames(host().gl.get(), true, 30);
            const double ms = runFrames(host().gl.get(), true, 60);
            (ms <= 1000.0 / 120 ? lo : hi) = mid;
        }
        best = lo;
    }
    state.counters["max_N_at_120fps"] = best;
    std::printf("max_N_at_120fps=%d\n", best);
    std::fflush(stdout);
}

// {N, graphics, coloured, cameras}
void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {100, 1000, 3000, 5000, 10000}) b->Args({n, 1, 0, 1});
    b->Args({5000, 2, 0, 1})->Args({5000, 1, 1, 1})->Args({5000, 1, 0, 3});
}

// The CPU side also at 50,000, to show whether the cost per sprite stays flat.
void cpuSizes(benchmark::internal::Benchmark* b) {
    sizes(b);
    b->Args({50000, 1, 0, 1});
}

}  // namespace

BENCHMARK(BM_BunnyGL)->Apply(sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BunnyCPU)->Apply(cpuSizes)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BunnyGLMaxN)->Iterations(1)->Unit(benchmark::kMillisecond);
