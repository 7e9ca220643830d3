// The legacy option list on its category rows: 600 frames idle, then 600 frames with the
// right arrow held (the offset steps every frame; the steps are written when the arrow is let go). Counted:
// the microseconds of a whole frame and of its update, the save writes, and the heap
// allocations per frame after a warm-up. Recording backend, no audio device; trace lines go
// to a silent sink.
#include <benchmark/benchmark.h>

#include <SDL2/SDL_events.h>

#include <chrono>

#include "bench/support/AllocationCounter.h"
#include "bench/support/GameWorld.h"
#include "platform/assets/AssetLibrary.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Language.h"
#include "source/options/OldOptionsMenu.h"
#include "source/shell/QuillexEngineData.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxSave.h"

using namespace game;
using Clock = std::chrono::steady_clock;

namespace {

// Bold capitals, three frames each, as the sprite letters read them.
std::string boldAtlas(int& width) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"alphabet.png\">\n";
    int x = 0;
    for (char c = 'A'; c <= 'Z'; ++c)
        for (int f = 0; f < 3; ++f, x += 40)
            xml += std::string("  <SubTexture name=\"") + c + " bold000" + std::to_string(f) + "\" x=\"" +
                   std::to_string(x) + "\" y=\"0\" width=\"40\" height=\"45\"/>\n";
    xml += "</TextureAtlas>\n";
    width = x;
    return xml;
}

struct World : gamebench::GameWorld {
    Ref<platform::AssetLibrary> lib;

    World() : GameWorld("legacy-options") {
        lib = library("default");
        int width = 0;
        const std::string xml = boldAtlas(width);
        write(*lib, "assets/images/alphabet.xml", "TEXT", xml);
        write(*lib, "assets/images/alphabet.png", "IMAGE", gamebench::png(width, 45));
        write(*lib, "assets/images/menuBGBlue.png", "IMAGE", gamebench::png(1280, 720, 0xFF2040A0u));
        start();
        frame();
        vexel::VxG::save->bind("zorble", "tessmorrow");
        QuillexEngineData::initSave();
        Language::regenerateLang();
        PlayerSettings::init();
    }
    void key(SDL_Scancode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = k;
        app->handleSdlEvent(e);
    }
    OldOptionsMenu* open() {
        Ref<OldOptionsMenu> next = platform::makeRef<OldOptionsMenu>();
        vexel::VxG::switchState(next);
        for (int i = 0; i < 10 && vexel::VxG::get_state() != next.get(); ++i) frame();
        return next.get();
    }
};

World& world() {
    static World w;
    return w;
}

Clock::time_point updateStart;
double updateSeconds = 0;
void beginUpdate() { updateStart = Clock::now(); }
void endUpdate() { updateSeconds += std::chrono::duration<double>(Clock::now() - updateStart).count(); }

void frames(benchmark::State& state, bool holdRight) {
    World& w = world();
    OldOptionsMenu* list = w.open();
    // The slide-in of the bottom line and the rows' first moves.
    for (int i = 0; i < 300; ++i) w.frame();
    if (holdRight) {
        w.key(SDL_SCANCODE_RIGHT, true);
        for (int i = 0; i < 10; ++i) w.frame();
    }
    vexel::VxG::signals->preUpdate.add(vexel::VxListener<void()>(&beginUpdate));
    vexel::VxG::signals->postUpdate.add(vexel::VxListener<void()>(&endUpdate));
    updateSeconds = 0;
    const Int writes = list->get_writes();
    const long before = allocationCount();
    long n = 0;
    for (auto _ : state) {
        w.frame();
        ++n;
    }
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / double(n);
    state.counters["update_us"] = updateSeconds * 1e6 / double(n);
    state.counters["writes"] = double(list->get_writes() - writes);
    vexel::VxG::signals->preUpdate.remove(vexel::VxListener<void()>(&beginUpdate));
    vexel::VxG::signals->postUpdate.remove(vexel::VxListener<void()>(&endUpdate));
    if (holdRight) {
        w.key(SDL_SCANCODE_RIGHT, false);
        w.frame();
    }
}

}  // namespace

static void BM_Idle(benchmark::State& state) { frames(state, false); }
BENCHMARK(BM_Idle)->Iterations(600)->Unit(benchmark::kMicrosecond);
static void BM_HeldOffset(benchmark::State& state) { frames(state, true); }
BENCHMARK(BM_HeldOffset)->Iterations(600)->Unit(benchmark::kMicrosecond);
