// The waits a player sees when the game changes screens, in its window (1280 by 720, OpenGL;
// run it under Xvfb with Mesa's software renderer): from the start to the title's first intro
// line, and from Enter on the title to the main menu, on the story menu to the play screen and
// on free play to the countdown. The
// clock is the manual one, stepped 1/120 s a frame; each frame is timed on the wall clock.
//
// Counters: game_s, the game time the switch took (its timers and fades plus one step per
// frame spent loading); wall_s, what a player at 120 frames a second waits (each frame at
// least 1/120 s); longest_ms, the longest frame, and over_50ms, the frames longer than 50 ms,
// both until one second after the switch; longest_cpu_ms, the most CPU time the main thread
// spent in one frame (what a loaded machine stretches into the long frames); done_ms and
// done_cpu_ms, the same for the frame the switch ends in (mostly the new screen's create).
//
// With SWITCH_FRAMES set in the environment, every frame of more than 4 ms of CPU or 30 ms
// on the wall is listed on stderr with its end on the monotonic clock (to line it up with a
// profile recorded with `perf record -k CLOCK_MONOTONIC`).
#include <SDL2/SDL_events.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>

#include "bench/support/GameWindow.h"
#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLRenderer.h"
#include "platform/media/SoundMixer.h"
#include "platform/storage/SharedObject.h"
#include "source/data/SaveValue.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TitleState.h"
#include "source/play/GameEntry.h"
#include "source/play/PlayRoute.h"
#include "source/play/PlayState.h"
#include "source/play/SongFlow.h"
#include "source/shell/ApplicationMain.h"
#include "source/shell/GameRoutes.h"
#include "source/shell/ManifestResources.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;
using platform::makeRef;
using platform::Ref;

namespace {

using gamebench::H;
using gamebench::W;
constexpr double FRAME_MS = 1000.0 / 120;
// No switch of the game takes a minute of game time.
constexpr int MAX_FRAMES = 120 * 60;
// From the end of the manifests' loading to the start of the first frame in the game.
constexpr std::chrono::milliseconds START_UP_LEAD{10};

// The game's window with its routes installed.
struct Host : gamebench::GameWindow {
    Host() : gamebench::GameWindow("switches") {
        if (error.empty()) installGameRoutes();
    }
};

Host& host() {
    static Host h;
    return h;
}

struct Wait {
    int frames = 0;
    double wallMs = 0, longestMs = 0, longestCpuMs = 0, doneMs = 0, doneCpuMs = 0;
    int over50 = 0;
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Frame {
    double wallMs, cpuMs;
};

// One frame; `before` runs inside its timing, ahead of the application's frame.
Frame frame(Host& h, const std::function<void()>& before = {}) {
    using Clock = std::chrono::steady_clock;
    SDL_Event e;
    while (SDL_PollEvent(&e)) h.app->handleSdlEvent(e);
    platform::Clock::advance(FRAME_MS);
    const Clock::time_point t0 = Clock::now();
    const double c0 = threadCpuMs();
    if (before) before();
    h.app->frame();
    return {std::chrono::duration<double, std::milli>(Clock::now() - t0).count(), threadCpuMs() - c0};
}

// Frames until `done` holds (checked after each frame), timed, then one more second in which
// only long frames are counted (what the new screen loads in its first frames). `before` runs
// in each of the timed frames.
Wait until(Host& h, const std::function<bool()>& done, const std::function<void()>& before = {}) {
    Wait w;
    const bool listFrames = std::getenv("SWITCH_FRAMES") != nullptr;
    int index = 0;
    auto count = [&](Frame f) {
        if (listFrames && (f.cpuMs > 4 || f.wallMs > 30))
            fprintf(
                stderr, "frame %d wall %.1f cpu %.1f end %.6f\n", index, f.wallMs, f.cpuMs,
                std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
        ++index;
        w.longestMs = std::max(w.longestMs, f.wallMs);
        w.longestCpuMs = std::max(w.longestCpuMs, f.cpuMs);
        if (f.wallMs > 50) ++w.over50;
    };
    while (w.frames < MAX_FRAMES) {
        const Frame f = frame(h, before);
        ++w.frames;
        w.wallMs += std::max(f.wallMs, FRAME_MS);
        count(f);
        if (done()) {
            w.doneMs = f.wallMs;
            w.doneCpuMs = f.cpuMs;
            break;
        }
    }
    for (int i = 0; i < 120; ++i) count(frame(h));
    return w;
}

void untimed(Host& h, const std::function<bool()>& done) {
    for (int i = 0; i < MAX_FRAMES && !done(); ++i) frame(h);
}

void key(Host& h, SDL_Keycode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    h.app->handleSdlEvent(e);
}

void pressEnter(Host& h) {
    key(h, SDLK_RETURN, true);
    frame(h);
    key(h, SDLK_RETURN, false);
}

template <class T>
bool current() {
    return dynamic_cast<T*>(vexel::VxG::get_state()) != nullptr;
}

bool countdownStarted() {
    return current<PlayState>() && PlayState::instance && PlayState::instance->flow().startedCountdown;
}

// Runs one switch in a new game whose first state is `first`: `ready` brings it to where the
// player presses (untimed), then Enter (unless `enter` is false) and the timed wait for `done`.
void measure(benchmark::State& st, vexel::VxStateFactory first, const std::function<bool()>& ready,
             bool enter, const std::function<bool()>& done, const std::function<void()>& beforeGame = {}) {
    Host& h = host();
    if (!h.error.empty()) {
        st.SkipWithError(h.error.c_str());
        return;
    }
    Wait w;
    for (auto _ : st) {
        vexel::VxG::initStatics();
        PlayState::initStatics();
        if (beforeGame) beforeGame();
        Ref<vexel::VxGame> game;
        auto makeGame = [&] {
            game = makeRef<vexel::VxGame>(W, H, first, 1.0, 120, 120, true);
            h.app->stage().addChild(game);
        };
        if (enter) {
            makeGame();
            untimed(h, ready);
            // Settled: what the screen loads in its first seconds is not the switch's.
            for (int i = 0; i < 240; ++i) frame(h);
            pressEnter(h);
            w = until(h, done);
        } else {
            // The start: the game and its first state's create come in one frame of the
            // application, the first in which the first state's decodes are in, as the
            // start-up makes them (the frames before only ask).
            // A frame that only asks lasts its 1/120 s, as the application's paced loop makes
            // it, while the decodes go on.
            w = until(h, done, [&] {
                if (game) return;
                const GameRoutes& routes = GameRoutes::get();
                if (!routes.firstStateReady || routes.firstStateReady())
                    makeGame();
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(int64_t(FRAME_MS * 1000)));
            });
        }
        // The screen is left as the game leaves it (its destroy takes its stage listeners).
        vexel::VxG::switchState(makeRef<vexel::VxState>());
        for (int i = 0; i < 3; ++i) frame(h);
        h.app->stage().removeChild(game.get());
        game = nullptr;
    }
    st.counters["frames"] = w.frames;
    st.counters["game_s"] = w.frames * FRAME_MS / 1000;
    st.counters["wall_s"] = w.wallMs / 1000;
    st.counters["longest_ms"] = w.longestMs;
    st.counters["longest_cpu_ms"] = w.longestCpuMs;
    st.counters["over_50ms"] = w.over50;
    st.counters["done_ms"] = w.doneMs;
    st.counters["done_cpu_ms"] = w.doneCpuMs;
    if (w.frames >= MAX_FRAMES) {
        vexel::VxState* now = vexel::VxG::get_state();
        const std::string error =
            std::string("the switch did not end within a minute of game time; the state is ") +
            (now ? typeid(*now).name() : "none");
        st.SkipWithError(error.c_str());
    }
}

template <class T>
vexel::VxStateFactory stateOf() {
    return [] { return Ref<vexel::VxState>(makeRef<T>()); };
}

vexel::VxStateFactory afterStartUp(vexel::VxStateFactory next) { return PlayRoute::startUpThen(next); }

// The game starts the title's decodes once its asset manifests are in; its first frame, with
// the title's create, follows after the fonts and the game's set-up (START_UP_LEAD), once the
// decodes are in.
void BM_StartToIntroText(benchmark::State& st) {
    TitleState::initialized = false;
    auto startUp = [] {
        if (const GameRoutes& routes = GameRoutes::get(); routes.preloadFirstState) {
            routes.preloadFirstState(W, H);
            std::this_thread::sleep_for(START_UP_LEAD);
        }
    };
    measure(
        st, stateOf<TitleState>(), {}, false,
        [] {
            auto* title = dynamic_cast<TitleState*>(vexel::VxG::get_state());
            return title && title->textGroup && title->textGroup->length > 0;
        },
        startUp);
}

void BM_TitleToMainMenu(benchmark::State& st) {
    TitleState::initialized = true;
    measure(
        st, stateOf<TitleState>(),
        [] {
            auto* title = dynamic_cast<TitleState*>(vexel::VxG::get_state());
            if (title) SaveValue::set("firstLaunch", false);
            return title && title->skippedIntro;
        },
        true, [] { return current<MainMenuState>(); });
}

// The first week opens with its dialogue before the countdown: the switch ends on the play screen.
void BM_StoryToPlayScreen(benchmark::State& st) {
    measure(
        st, afterStartUp(stateOf<StoryMenuState>()), [] { return current<StoryMenuState>(); }, true,
        [] { return current<PlayState>(); });
}

void BM_FreePlayToCountdown(benchmark::State& st) {
    measure(
        st, afterStartUp(stateOf<FreeplayState>()),
        [] {
            auto* fp = dynamic_cast<FreeplayState*>(vexel::VxG::get_state());
            return fp && fp->chartLoad() != FreeplayState::Load::Pending &&
                   fp->audioLoad() != FreeplayState::Load::Pending;
        },
        true, countdownStarted);
}

}  // namespace

BENCHMARK(BM_StartToIntroText)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TitleToMainMenu)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_StoryToPlayScreen)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_FreePlayToCountdown)->Iterations(1)->Unit(benchmark::kSecond);
