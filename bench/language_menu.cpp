// The language page over 200 language files, each the size of the game's English file, on
// disk as the pack has them: the page's create (listing, reading and parsing every file,
// sorting, building the rows), and a frame while the wheel turns and while the scroll bar is
// dragged, with the heap allocations of those frames. Recording backend, no audio device;
// trace lines go to a silent sink.
#include <benchmark/benchmark.h>

#include <SDL2/SDL_events.h>

#include <chrono>
#include <cstdio>

#include "bench/support/AllocationCounter.h"
#include "bench/support/GameWorld.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Stage.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/options/LanguageMenu.h"
#include "source/shell/QuillexEngineData.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

using namespace game;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int LANGUAGES = 200;
// The size of the game's assets/languages/en-us.json.
constexpr size_t FILE_BYTES = 4382;

// A language file with every interface key, padded to the English file's size.
String languageFile(int n) {
    String out = "{\n  \"languageName\": \"Language " + std::to_string(n) +
                 "\",\n  \"usesUnicode\": " + (n % 7 == 0 ? "true" : "false");
#define PELLOX_BENCH_KEY(name) out += ",\n  \"" #name "\": \"Text of " #name "\"";
    PELLOX_LANGUAGE_KEYS(PELLOX_BENCH_KEY)
#undef PELLOX_BENCH_KEY
    String pad;
    while (out.size() + pad.size() + 24 < FILE_BYTES) pad += "x";
    out += ",\n  \"padding\": \"" + pad + "\"\n}\n";
    return out;
}

struct World : gamebench::GameWorld {
    Ref<platform::AssetLibrary> lib;

    World() : GameWorld("language") {
        lib = library("default");
        for (int i = 0; i < LANGUAGES; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "lx-%03d", i);
            write(*lib, String("assets/languages/") + code + ".json", "TEXT", languageFile(i));
        }
        lib->addBytes("assets/images/bg_images/dirt.png", "IMAGE", gamebench::png(16, 16));
        lib->addBytes("assets/images/qzButton/button_medium.png", "IMAGE", gamebench::png(150, 60));

        start();
        frame();
        vexel::VxG::save->bind("zorble", "tessmorrow");
        QuillexEngineData::initSave();
        SaveValue::set("language", "lx-100");
        Language::regenerateLang();
        PlayerSettings::init();
    }
    void sdl(const SDL_Event& e) { app->handleSdlEvent(e); }
    void moveMouse(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        sdl(e);
    }
    void button(bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(app->stage().mouseX);
        e.button.y = int(app->stage().mouseY);
        sdl(e);
    }
    void wheel(int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        sdl(e);
    }
    LanguageMenu* open() {
        Ref<LanguageMenu> next = platform::makeRef<LanguageMenu>();
        vexel::VxG::switchState(next);
        for (int i = 0; i < 10 && vexel::VxG::get_state() != next.get(); ++i) frame();
        return next.get();
    }
};

// The update part of a frame: from the engine's pre-update signal (input read, sound, the
// state's update) to its post-update signal, without the drawing.
Clock::time_point updateStart;
double updateSeconds = 0;
long updateAllocations = 0, allocationsAtStart = 0;
void beginUpdate() {
    allocationsAtStart = allocationCount();
    updateStart = Clock::now();
}
void endUpdate() {
    updateSeconds += std::chrono::duration<double>(Clock::now() - updateStart).count();
    updateAllocations += allocationCount() - allocationsAtStart;
}

World& world() {
    static World w;
    return w;
}

}  // namespace

static void BM_Create(benchmark::State& state) {
    World& w = world();
    size_t rows = 0;
    for (auto _ : state) {
        Ref<LanguageMenu> next = platform::makeRef<LanguageMenu>();
        vexel::VxG::switchState(next);
        // The switch, create and the page's first frame.
        w.frame();
        rows = next->langList.size();
        state.PauseTiming();
        w.open();  // another page in its place, so the next round builds anew
        state.ResumeTiming();
    }
    state.counters["languages"] = double(rows);
    state.SetLabel("switch, create and first frame");
}
BENCHMARK(BM_Create)->Iterations(20)->Unit(benchmark::kMillisecond);

// Listing, reading and parsing the 200 files, and sorting them, without the page.
static void BM_Discover(benchmark::State& state) {
    world();
    for (auto _ : state) {
        std::vector<LanguageMenu::Entry> list = LanguageMenu::discover();
        LanguageMenu::sortEntries(list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_Discover)->Iterations(20)->Unit(benchmark::kMillisecond);

static void frameLoop(benchmark::State& state, bool drag) {
    World& w = world();
    LanguageMenu* page = w.open();
    for (int i = 0; i < 10; ++i) w.frame();
    const int x = int(page->scrollBar->x + 10);
    if (drag) {
        w.moveMouse(x, int(70 + page->scrollBar->y + 5));
        w.frame();
        w.button(true);
        w.frame();
    } else {
        w.moveMouse(640, 300);
        w.frame();
    }
    int step = 0;
    auto input = [&] {
        ++step;
        if (drag)
            w.moveMouse(x, 80 + (step * 7) % 500);
        else
            w.wheel((step / 40) % 2 == 0 ? -1 : 1);
    };
    // Grow whatever grows once.
    for (int i = 0; i < 120; ++i) {
        input();
        w.frame();
    }
    vexel::VxG::signals->preUpdate.add(vexel::VxListener<void()>(&beginUpdate));
    vexel::VxG::signals->postUpdate.add(vexel::VxListener<void()>(&endUpdate));
    updateSeconds = 0;
    updateAllocations = 0;
    const long before = allocationCount();
    long frames = 0;
    for (auto _ : state) {
        input();
        w.frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / double(frames);
    state.counters["update_us"] = updateSeconds * 1e6 / double(frames);
    state.counters["update_allocs_per_frame"] = double(updateAllocations) / double(frames);
    vexel::VxG::signals->preUpdate.remove(vexel::VxListener<void()>(&beginUpdate));
    vexel::VxG::signals->postUpdate.remove(vexel::VxListener<void()>(&endUpdate));
    state.counters["rows"] = double(page->menuItems->members.size());
    if (drag) {
        w.button(false);
        w.frame();
    }
}
static void BM_WheelFrame(benchmark::State& state) { frameLoop(state, false); }
BENCHMARK(BM_WheelFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);
static void BM_DragFrame(benchmark::State& state) { frameLoop(state, true); }
BENCHMARK(BM_DragFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);
