// Each screen of the game in its window (1280 by 720, OpenGL; run it under Xvfb with Mesa's
// software renderer for the figures that matter), for five seconds of game time after one
// second of warm-up. The clock is the manual one, stepped 1/120 s a frame, so every frame
// shows what a player at the game's 120 frames per second would see; frames run back to
// back and each is timed on the wall clock from its start to the end of the buffer swap
// (which waits for the renderer).
//
// Counters: fps_median and fps_slow1pct (the frame rate the median frame and the slowest
// 1 % of frames would allow), the median milliseconds of the update (enterFrame), of the
// display-list walk and GL calls, and of the swap; GL draw calls, full-screen passes (draws
// drawn covering at least nine tenths of the window, plus each filter pass and composite of
// a layer that large; not those an opaque cover hid), filter passes and texture uploads, all
// per frame.
#include <SDL2/SDL_events.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/GameWindow.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLRenderer.h"
#include "platform/media/SoundMixer.h"
#include "platform/storage/SharedObject.h"
#include "source/data/Song.h"
#include "source/menus/CreditsStates.h"
#include "source/menus/FirstLaunchState.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TitleState.h"
#include "source/options/OptionsMenu.h"
#include "source/play/ColorBlindShaders.h"
#include "source/play/PlayRoute.h"
#include "source/play/PlayState.h"
#include "source/shell/ApplicationMain.h"
#include "source/shell/LoadingState.h"
#include "source/shell/ManifestResources.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSubState.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;
using platform::makeRef;
using platform::Ref;

namespace {

using gamebench::H;
using gamebench::W;
constexpr double FRAME_MS = 1000.0 / 120;
constexpr int WARM_UP_FRAMES = 120;
constexpr int MEASURED_FRAMES = 600;

// A chart without an instrumental: `entries` taps on the four lanes every 40 ms from 1.5 s
// on, so that about 200 notes are live at once.
Ref<Song> denseChart(int entries) {
    std::vector<Ref<Section>> sections;
    for (int i = 0; i < entries; ++i) {
        if (sections.empty() || sections.back()->get_sectionNotes().size() >= 64)
            sections.push_back(makeRef<Section>());
        sections.back()->editSectionNotes().push_back(makeRef<NoteEntry>(1500.0 + i * 40.0, i % 4, 0.0, 0));
    }
    auto song = makeRef<Song>("bench", std::move(sections), 120);
    song->set("needsVoices", false);
    song->set("speed", 1.0);
    return song;
}

using Host = gamebench::GameWindow;

Host& host() {
    static Host h("screens");
    return h;
}

struct FrameFigures {
    std::vector<double> total, update, render, swap, frameUploads;
    double drawCalls = 0, fullScreen = 0, filterPasses = 0, uploads = 0;
};

// Draws covering most of the window, and the passes of layers as large, of those the device
// replayed (not those a later opaque cover hid).
double fullScreenPasses(const platform::RenderQueue& q, const platform::GLDevice& device) {
    const double big = 0.9 * double(q.targetWidth) * double(q.targetHeight);
    double n = 0;
    for (size_t op = 0; op < q.ops().size(); ++op) {
        const platform::RenderQueue::Op& o = q.ops()[op];
        if (!device.replayed(op)) continue;
        if (o.kind == platform::RenderQueue::Op::BEGIN_LAYER) {
            const platform::RenderQueue::Layer& l = q.layers()[o.index];
            if (double(l.region.width()) * double(l.region.height()) >= big)
                n += double(l.filters ? l.filters->size() : 0) + 1;
            continue;
        }
        if (o.kind != platform::RenderQueue::Op::DRAW) continue;
        const platform::RenderDraw& d = q.draws()[o.index];
        if (d.geometry != platform::RenderDraw::Geometry::QUADS) continue;
        for (uint32_t k = 0; k + 4 <= d.vertexCount; k += 4) {
            double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
            for (uint32_t j = 0; j < 4; ++j) {
                float p[UINT8_MAX];
                q.copyVertices(d, k + j, 1, p);
                const double x = d.transform.a * p[0] + d.transform.c * p[1] + d.transform.tx;
                const double y = d.transform.b * p[0] + d.transform.d * p[1] + d.transform.ty;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
            x0 = std::max(x0, 0.0), y0 = std::max(y0, 0.0);
            x1 = std::min(x1, double(q.targetWidth)), y1 = std::min(y1, double(q.targetHeight));
            if (d.clipped) {
                x0 = std::max(x0, double(d.clip.x0)), y0 = std::max(y0, double(d.clip.y0));
                x1 = std::min(x1, double(d.clip.x1)), y1 = std::min(y1, double(d.clip.y1));
            }
            if (x1 > x0 && y1 > y0 && (x1 - x0) * (y1 - y0) >= big) ++n;
        }
    }
    return n;
}

// With PELLOX_SCREENS_DUMP set, the draws of the last measured frame go to standard error.
void dump(const char* screen, const platform::RenderQueue& q) {
    if (!std::getenv("PELLOX_SCREENS_DUMP")) return;
    std::fprintf(stderr, "%s: %zu draws, %zu layers\n", screen, q.draws().size(), q.layers().size());
    for (const platform::RenderQueue::Op& op : q.ops()) {
        if (op.kind != platform::RenderQueue::Op::DRAW) {
            const platform::RenderRect& r = q.layers()[op.index].region;
            std::fprintf(stderr, "  %s layer %u (%d,%d)-(%d,%d)\n",
                         op.kind == platform::RenderQueue::Op::BEGIN_LAYER ? "begin" : "end", op.index, r.x0,
                         r.y0, r.x1, r.y1);
            continue;
        }
        const platform::RenderDraw& d = q.draws()[op.index];
        double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30, area = 0;
        const uint32_t per = d.geometry == platform::RenderDraw::Geometry::QUADS ? 4 : 3;
        for (uint32_t k = 0; k + per <= d.vertexCount; k += per) {
            double a0 = 1e30, b0 = 1e30, a1 = -1e30, b1 = -1e30;
            for (uint32_t j = 0; j < per; ++j) {
                float p[UINT8_MAX];
                q.copyVertices(d, k + j, 1, p);
                const double x = d.transform.a * p[0] + d.transform.c * p[1] + d.transform.tx;
                const double y = d.transform.b * p[0] + d.transform.d * p[1] + d.transform.ty;
                a0 = std::min(a0, x), a1 = std::max(a1, x), b0 = std::min(b0, y), b1 = std::max(b1, y);
            }
            a0 = std::max(a0, 0.0), b0 = std::max(b0, 0.0);
            a1 = std::min(a1, double(q.targetWidth)), b1 = std::min(b1, double(q.targetHeight));
            if (a1 > a0 && b1 > b0) area += (a1 - a0) * (b1 - b0) / (per == 3 ? 2 : 1);
            x0 = std::min(x0, a0), x1 = std::max(x1, a1), y0 = std::min(y0, b0), y1 = std::max(y1, b1);
        }
        const platform::TextureSource& t = d.textures[0].source;
        std::fprintf(stderr,
                     "  draw %u: %u verts, screens %.2f, box (%.0f,%.0f)-(%.0f,%.0f), tex %dx%d, blend %d, "
                     "alpha %.2f, opaque %d, texels %d, filter %d, wrap %d, shader %p\n",
                     op.index, d.vertexCount, area / (double(q.targetWidth) * q.targetHeight), x0, y0, x1, y1,
                     t.width, t.height, int(d.blend), d.alpha, int(d.opaque), int(d.showsTexels),
                     int(d.textures[0].filter), int(d.textures[0].wrap), static_cast<void*>(d.shader));
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double slowest1pct(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))];
}

// Runs `frames` frames of the game; with `figures` each is timed and counted.
void run(Host& h, int frames, FrameFigures* figures) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point renderStart, renderEnd;
    auto drawn = h.app->renderHook;
    h.app->renderHook = [&](platform::Application& a) {
        renderStart = Clock::now();
        drawn(a);
        renderEnd = Clock::now();
    };
    const auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) h.app->handleSdlEvent(e);
        platform::Clock::advance(FRAME_MS);
        const platform::GLTextureCache& textures = h.gl->device().textures();
        const uint64_t uploads = textures.uploads + textures.updates;
        const Clock::time_point t0 = Clock::now();
        h.app->frame();
        const Clock::time_point t1 = Clock::now();
        if (!figures) continue;
        figures->total.push_back(ms(t0, t1));
        figures->update.push_back(ms(t0, renderStart));
        figures->render.push_back(ms(renderStart, renderEnd));
        figures->swap.push_back(ms(renderEnd, t1));
        figures->drawCalls += h.gl->device().issuedDrawCalls();
        figures->filterPasses += h.gl->stats().filterPasses;
        figures->frameUploads.push_back(double(textures.uploads + textures.updates - uploads));
        figures->uploads += figures->frameUploads.back();
        figures->fullScreen += fullScreenPasses(h.gl->lastFrame(), h.gl->device());
    }
    h.app->renderHook = drawn;
}

// `open` makes the screen's first state; `then`, when given, runs after the warm-up (a
// substate opened on the screen, for example).
void screen(benchmark::State& st, vexel::VxStateFactory open, std::function<void()> then = {}) {
    Host& h = host();
    if (!h.error.empty()) {
        st.SkipWithError(h.error.c_str());
        return;
    }
    vexel::VxG::initStatics();
    PlayState::initStatics();
    auto game = makeRef<vexel::VxGame>(
        W, H,
        // The title screen's start-up work, with the colour-blindness filter it installs.
        PlayRoute::startUpThen([open] {
            ColorBlindShaders::UpdateColors();
            return open();
        }),
        1.0, 120, 120, true);
    h.app->stage().addChild(game);
    FrameFigures f;
    for (auto _ : st) {
        run(h, WARM_UP_FRAMES, nullptr);
        if (then) {
            then();
            run(h, 2, nullptr);
        }
        run(h, MEASURED_FRAMES, &f);
    }
    dump("last frame", h.gl->lastFrame());
    if (std::getenv("PELLOX_SCREENS_SLOW")) {
        // The slowest frames, each with its parts: what makes the slowest 1 %.
        std::vector<size_t> order(f.total.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return f.total[a] > f.total[b]; });
        for (size_t k = 0; k < std::min<size_t>(order.size(), 10); ++k) {
            const size_t i = order[k];
            std::fprintf(stderr,
                         "  slow frame %zu: %.2f ms (update %.2f, render %.2f, swap %.2f), %.0f uploads\n", i,
                         f.total[i], f.update[i], f.render[i], f.swap[i], f.frameUploads[i]);
        }
    }
    h.app->stage().removeChild(game.get());
    game = nullptr;
    const double n = double(f.total.size());
    st.counters["fps_median"] = 1000.0 / median(f.total);
    st.counters["fps_slow1pct"] = 1000.0 / slowest1pct(f.total);
    st.counters["update_ms"] = median(f.update);
    st.counters["render_ms"] = median(f.render);
    st.counters["swap_ms"] = median(f.swap);
    // Each part's own slowest 1 % (they need not come from the same frames).
    st.counters["update_p99_ms"] = slowest1pct(f.update);
    st.counters["render_p99_ms"] = slowest1pct(f.render);
    st.counters["swap_p99_ms"] = slowest1pct(f.swap);
    st.counters["draws"] = f.drawCalls / n;
    st.counters["fullscreen"] = f.fullScreen / n;
    st.counters["filter_passes"] = f.filterPasses / n;
    st.counters["uploads"] = f.uploads / n;
}

template <class T>
vexel::VxStateFactory stateOf() {
    return [] { return Ref<vexel::VxState>(makeRef<T>()); };
}

vexel::VxStateFactory tutorial() {
    return [] { return PlayRoute::playScreen(PlayRoute::Start{}); };
}

void openOnPlayScreen(const Ref<vexel::VxSubState>& sub) {
    if (PlayState::instance) PlayState::instance->openSubState(sub);
}

void BM_TitleIntro(benchmark::State& st) {
    TitleState::initialized = false;
    screen(st, stateOf<TitleState>());
}
void BM_Title(benchmark::State& st) {
    // Seen once already: the logo and "press enter" without the intro.
    TitleState::initialized = true;
    screen(st, stateOf<TitleState>());
}
void BM_FirstLaunch(benchmark::State& st) { screen(st, stateOf<FirstLaunchState>()); }
void BM_MainMenu(benchmark::State& st) { screen(st, stateOf<MainMenuState>()); }
void BM_StoryMenu(benchmark::State& st) { screen(st, stateOf<StoryMenuState>()); }
void BM_FreePlay(benchmark::State& st) { screen(st, stateOf<FreeplayState>()); }
void BM_Options(benchmark::State& st) { screen(st, stateOf<OptionsMenu>()); }
void BM_Credits(benchmark::State& st) { screen(st, stateOf<CreditsStates>()); }
void BM_Loading(benchmark::State& st) {
    screen(st, [] { return Ref<vexel::VxState>(makeRef<LoadingState>(makeRef<MainMenuState>())); });
}
void BM_PlayTutorial(benchmark::State& st) { screen(st, tutorial()); }
void BM_Play200Notes(benchmark::State& st) {
    screen(st, [] {
        PlayState::SONG = denseChart(3000);
        return Ref<vexel::VxState>(makeRef<PlayState>());
    });
}
void BM_Pause(benchmark::State& st) {
    screen(st, tutorial(), [] { openOnPlayScreen(PlayState::pauseMenu(0, 0, 0)); });
}
void BM_GameOver(benchmark::State& st) {
    screen(st, tutorial(), [] { openOnPlayScreen(PlayState::deathScreen(0, 0, 0, std::nullopt)); });
}

}  // namespace

#define SCREEN(f) BENCHMARK(f)->Iterations(1)->Unit(benchmark::kSecond)
SCREEN(BM_TitleIntro);
SCREEN(BM_Title);
SCREEN(BM_FirstLaunch);
SCREEN(BM_MainMenu);
SCREEN(BM_StoryMenu);
SCREEN(BM_FreePlay);
SCREEN(BM_Options);
SCREEN(BM_Credits);
SCREEN(BM_Loading);
SCREEN(BM_PlayTutorial);
SCREEN(BM_Play200Notes);
SCREEN(BM_Pause);
SCREEN(BM_GameOver);
