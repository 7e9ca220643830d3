// Sprite letters and menu frames: building bold and plain texts on a warm letter atlas, fifty
// menu items easing every frame, and the title screen (after its intro) and the main menu
// each running whole frames on the recording backend.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/GameWorld.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Stage.h"
#include "source/controls/PlayerSettings.h"
#include "source/menus/Alphabet.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/TitleState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

namespace {

using gamebench::png;

// An atlas laid out like the game's: every letter in three cases of three frames, the
// digits and the symbols.
String letterSheet() {
    // There are 26 × 3 letter prefixes, 10 digits and 15 symbols, 103 in all, and three frames of
    // each make 309 cells. At 32 cells of 64 pixels a row they fill 10 rows, which is why World
    // registers a 2048 by 640 picture for this sheet. Adding prefixes beyond 320 cells would need
    // a taller picture.
    std::vector<String> prefixes;
    for (char c = 'a'; c <= 'z'; ++c) {
        prefixes.push_back(String(1, c) + " lowercase");
        // In ASCII a capital stands 32 below its small letter, so 'a' (97) gives 'A' (65).
        prefixes.push_back(String(1, char(c - 32)) + " capital");
        prefixes.push_back(String(1, char(c - 32)) + " bold");
    }
    for (char c = '0'; c <= '9'; ++c) prefixes.push_back(String(1, c));
    for (const char* s : {"space", "exclamation point", "apostraphie", "period", "question mark", "#", "$",
                          "%", "(", ")", "+", "-", "@", "^", "_"})
        prefixes.push_back(s);
    String xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"alphabet.png\">\n";
    int i = 0;
    for (const String& p : prefixes)
        for (int k = 0; k < 3; ++k, ++i) {
            char number[16];
            // The frame number is padded to four digits, so the three frames of "a bold" style
            // prefixes end in 0000, 0001 and 0002.
            std::snprintf(number, sizeof number, "%04d", k);
            xml += "  <SubTexture name=\"" + p + number + "\" x=\"" + std::to_string((i % 32) * 64) +
                   "\" y=\"" + std::to_string((i / 32) * 64) + "\" width=\"50\" height=\"60\"/>\n";
        }
    return xml + "</TextureAtlas>\n";
}

struct World : gamebench::GameWorld {
    Ref<platform::AssetLibrary> lib, shared;

    World() : GameWorld("alphabet") {
        lib = library("default");
        shared = library("shared");
        // Copies the characters into a byte vector, without a terminating null, and registers them
        // as a text asset.
        auto text = [&](const String& id, const String& t) {
            lib->addBytes(id, "TEXT", std::vector<uint8_t>(t.begin(), t.end()));
        };
        lib->addBytes("assets/images/alphabet.png", "IMAGE", png(2048, 640));
        text("assets/images/alphabet.xml", letterSheet());
        for (const char* id :
             {"PreTitleBG", "titleBG", "crew", "quillex engine crew", "terravox", "logoBumpin"})
            lib->addBytes(String("assets/images/") + id + ".png", "IMAGE", png(1280, 720));
        shared->addBytes("assets/shared/images/aspect bars/aspectBarsBloom.png", "IMAGE",
                         png(1280, 720, 0x40000000));
        lib->addBytes("assets/images/mobs.png", "IMAGE", png(1024, 512));
        text(
            "assets/images/mobs.xml",
            "<TextureAtlas><SubTexture name=\"mobs idle0000\" x=\"0\" y=\"0\" width=\"1000\" height=\"500\"/>"
            "</TextureAtlas>");
        for (const auto& [name, w] : std::vector<std::pair<String, int>>{{"button_small", 98},
                                                                         {"button_medium", 150},
                                                                         {"button_large", 200},
                                                                         {"button_square", 20},
                                                                         {"button_language", 20}})
            lib->addBytes("assets/images/qzButton/" + name + ".png", "IMAGE", png(w, 60));
        for (int n = 1; n <= 5; ++n)
            lib->addBytes("assets/images/panoramas/pano" + std::to_string(n) + ".png", "IMAGE",
                          png(2048, 720));
        text("assets/data/introText.txt", "first--second");
        text("assets/data/splashTexts.txt", "A splash of colour");
        text("assets/languages/en-us.json", R"({"pressToPlay": "PRESS START", "storyMode": "STORY MODE"})");
        // Both libraries are filled before the game starts, so whatever the start and this first
        // frame look up is already registered.
        start();
        frame();
    }
};

// Built on the first call and kept until the process ends, so the benchmarks share one running
// game. What one of them leaves behind, such as the current state, is still there when the next
// begins.
World& world() {
    static World w;
    return w;
}

// Twenty characters, three of them spaces, so 17 visible letters.
const String TEXT20 = "the quick brown foxy";

}  // namespace

static void BM_AlphabetBuild(benchmark::State& state) {
    world();
    const bool bold = state.range(0) != 0;
    // Built before the timed loop and held until the benchmark returns, so first-time loading of
    // the letter sheet is not measured and the sheet stays in use between iterations.
    auto warm = platform::makeRef<Alphabet>(0, 0, TEXT20, bold);
    for (auto _ : state) {
        auto a = platform::makeRef<Alphabet>(0, 0, TEXT20, bold);
        benchmark::DoNotOptimize(a.get());
        // The release is not part of the building.
        state.PauseTiming();
        a->destroy();
        // Dropping the reference here keeps the destructor inside the pause. Left to the end of
        // the loop body, it would run after the timer had resumed.
        a = nullptr;
        state.ResumeTiming();
    }
    state.SetLabel(bold ? "bold" : "plain");
}
BENCHMARK(BM_AlphabetBuild)->Arg(1)->Arg(0)->Iterations(1000)->Unit(benchmark::kMicrosecond);

static void BM_MenuItems(benchmark::State& state) {
    world();
    std::vector<Ref<Alphabet>> items;
    for (int i = 0; i < 50; ++i) {
        // The last letter wraps after 'z', so item 26 ends in 'a' again.
        items.push_back(platform::makeRef<Alphabet>(0, 0, String("menu item ") + char('a' + i % 26), true));
        items.back()->isMenuItem = true;
    }
    int frame = 0, selected = 0;
    long start = 0;
    for (auto _ : state) {
        // The first 240 iterations are a warm-up for the allocation count only; their time is
        // still measured. The test comes before the increment, so counting starts with iteration
        // 241, and a run of 10000 counts 9760 frames, the same number the division below uses.
        if (frame == 240) start = allocationCount();
        if (++frame % 60 == 0) selected = (selected + 1) % 50;
        for (int i = 0; i < 50; ++i) {
            // Targets are relative to the selection: with item 2 selected, item 0 aims at -2 and
            // item 49 at 47. Each change of selection moves all fifty targets, so the items keep
            // easing.
            items[size_t(i)]->targetY = i - selected;
            items[size_t(i)]->update(1.0 / 120);
        }
    }
    const long allocations = allocationCount() - start;
    // A run of 240 iterations or fewer never sets the start count, so it reports nothing instead
    // of dividing by zero or a negative number.
    if (frame > 240) state.counters["allocs_per_frame"] = double(allocations) / double(frame - 240);
}
BENCHMARK(BM_MenuItems)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// Whole frames of a screen: its update and the recording of its draws.
template <class S>
static void screenFrames(benchmark::State& state) {
    World& w = world();
    TitleState::initialized = true;
    PlayerSettings::init();
    vexel::VxG::switchState(platform::makeRef<S>());
    // The title skips its intro after a second; both screens settle their tweens.
    for (int i = 0; i < 480; ++i) w.frame();
    long start = allocationCount();
    long frames = 0;
    for (auto _ : state) {
        w.frame();
        ++frames;
    }
    // Read before the counter's own name is allocated.
    const long allocations = allocationCount() - start;
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    // Checks after the loop that the game is still in the requested state. If the screen has
    // switched away, the label says so, since the figures would then belong to another screen.
    state.SetLabel(dynamic_cast<S*>(vexel::VxG::get_state()) ? "on the screen" : "NOT on the screen");
}

static void BM_TitleFrame(benchmark::State& state) { screenFrames<TitleState>(state); }
BENCHMARK(BM_TitleFrame)->Iterations(10000)->Unit(benchmark::kMicrosecond);

static void BM_MainMenuFrame(benchmark::State& state) { screenFrames<MainMenuState>(state); }
BENCHMARK(BM_MainMenuFrame)->Iterations(10000)->Unit(benchmark::kMicrosecond);
