// Textured quads through the renderer: recorded as a camera records its batch (one shader
// fill and one drawQuads per batch), walked into a draw queue and played with GL. Run it
// under xvfb-run with Mesa's software renderer; without a display only the CPU variants run.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/app/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Sprite.h"
#include "platform/gl/GLRenderer.h"

using namespace platform;

namespace {

constexpr Int W = 1280;
constexpr Int H = 720;

// The quads of one frame: N sprites of 32 x 32 scattered over the window, in `batches`
// batches that alternate between two bitmaps (1 batch: one bitmap for all).
struct Scene {
    Ref<Sprite> canvas = makeRef<Sprite>();
    Ref<BitmapData> bitmaps[2] = {makeRef<BitmapData>(64, 64, true, 0xFFFF8040),
                                  makeRef<BitmapData>(64, 64, true, 0xFF4080FF)};
    Ref<GraphicsShader> shaders[2] = {makeRef<GraphicsShader>(), makeRef<GraphicsShader>()};
    std::vector<Float> rects, transforms;

    Scene(int n, int batches) {
        for (int i = 0; i < 2; ++i) shaders[i]->get_bitmap()->input = bitmaps[i];
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return Float(seed >> 8) / Float(1 << 24);
        };
        for (int i = 0; i < n; ++i) {
            rects.insert(rects.end(), {0, 0, 32, 32});
            transforms.insert(transforms.end(), {1, 0, 0, 1, next() * (W - 32), next() * (H - 32)});
        }
        this->batches = batches;
        this->n = n;
    }
    int batches = 1;
    int n = 0;
    std::vector<Float> batchRects, batchTransforms;

    void record() {
        Graphics& g = *canvas->get_graphics();
        g.clear();
        g.beginFill(0x202020);
        g.drawRect(0, 0, W, H);
        int per = n / batches;
        for (int b = 0; b < batches; ++b) {
            batchRects.assign(rects.begin() + b * per * 4, rects.begin() + (b + 1) * per * 4);
            batchTransforms.assign(transforms.begin() + b * per * 6, transforms.begin() + (b + 1) * per * 6);
            g.beginShaderFill(shaders[b % 2]);
            g.drawQuads(batchRects, nullptr, &batchTransforms);
        }
    }
};

// The window, made on first use so that it goes before the services it started.
struct Window {
    std::unique_ptr<Application> app;
    std::unique_ptr<GLRenderer> gl;
    Window() {
        try {
            Application::Config config;
            config.window.width = W;
            config.window.height = H;
            config.window.resizable = false;
            app = std::make_unique<Application>(config);
            gl = std::make_unique<GLRenderer>();
        } catch (const std::exception&) {
            app.reset();
        }
    }
};

Window& window() {
    static Window w;
    return w;
}

void frames(benchmark::State& state, StageRenderer& renderer, Stage& stage, Scene& scene, bool finish) {
    for (int i = 0; i < 10; ++i) {  // warm-up: textures, programs, buffers
        scene.record();
        renderer.render(stage, W, H);
    }
    if (finish) glFinish();
    uint64_t before = allocationCount();
    for (auto _ : state) {
        scene.record();
        renderer.render(stage, W, H);
        if (finish) glFinish();
    }
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / double(state.iterations());
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["quads"] = renderer.stats().quads;
}

void BM_GLQuads(benchmark::State& state) {
    Window& w = window();
    if (!w.app) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Scene scene(int(state.range(0)), int(state.range(1)));
    w.app->stage().addChild(scene.canvas);
    frames(state, *w.gl, w.app->stage(), scene, true);
    w.app->stage().removeChild(scene.canvas);
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

void BM_RecordAndWalk(benchmark::State& state) {
    auto stage = makeRef<Stage>(W, H);
    Scene scene(int(state.range(0)), int(state.range(1)));
    stage->addChild(scene.canvas);
    RecordingRenderer recording;
    frames(state, recording, *stage, scene, false);
}

}  // namespace

// {quads, batches}
BENCHMARK(BM_GLQuads)->Args({10000, 1})->Args({10000, 100})->Args({1000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordAndWalk)->Args({10000, 1})->Args({10000, 100})->Unit(benchmark::kMillisecond);
