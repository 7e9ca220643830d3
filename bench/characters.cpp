// Characters and icons: reading a large Sparrow atlas, building a roster character from a
// warm atlas cache, one icon easing statement, and a play-screen-like frame of three singing
// characters, four easing icons, fifty particles and eight note splashes.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/GameWorld.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/core/Clock.h"
#include "platform/display/BitmapData.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/CharacterRoster.h"
#include "source/characters/HealthIcon.h"
#include "source/characters/IconLerpStatement.h"
#include "source/characters/NoteSplash.h"
#include "source/characters/PotionParticle.h"
#include "source/notes/Note.h"
#include "source/play/PlayState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/group/VxTypedGroup.h"

using namespace game;

namespace {

using gamebench::png;

// Synthetic atlases and blank-named pictures stand in for art, so that character, icon and splash
// code can be timed without image files. This function writes the atlas text for a list of
// prefixes and frame counts; World registers such text with matching pictures in the asset
// libraries, and the parse benchmark feeds it straight to fromSparrow. Every benchmark but the
// icon statement's calls world() first, which starts the engine once and keeps it for the rest of
// the process.
String sparrow(const std::vector<std::pair<String, int>>& prefixes) {
    String xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"x.png\">\n";
    // Counts frames across all prefixes, so that each gets its own cell, while k starts again at 0
    // for each prefix.
    int i = 0;
    for (const auto& [p, n] : prefixes)
        for (int k = 0; k < n; ++k, ++i) {
            char number[16];
            // The four digits follow the prefix directly: frame 3 of "note splash 1" is named
            // "note splash 10003".
            std::snprintf(number, sizeof number, "%04d", k);
            // Cells are 16 pixels square, 64 to a row, so a row is 1024 pixels wide. Frame 70
            // lands at x = 96, y = 16. A 1024 x 1024 picture holds 4096 frames.
            xml += "  <SubTexture name=\"" + p + number + "\" x=\"" + std::to_string((i % 64) * 16) +
                   "\" y=\"" + std::to_string((i / 64) * 16) +
                   "\" width=\"16\" height=\"16\" frameX=\"0\" frameY=\"0\" " +
                   "frameWidth=\"16\" frameHeight=\"16\"/>\n";
        }
    return xml + "</TextureAtlas>\n";
}

// A headless engine on the play screen with the roster's atlases in a default library.
struct World : gamebench::GameWorld {
    Ref<platform::AssetLibrary> lib, shared;

    World() : GameWorld("chars", false) {
        lib = library("default");
        shared = library("shared");
        {
            // Eight frames of 16 pixels fill one row, exactly the 128 x 16 picture registered
            // below.
            const String xml = sparrow({{"note splash 1", 4}, {"note splash 2", 4}});
            shared->addBytes("assets/shared/images/noteSkins/splashes/noteSplashes.png", "IMAGE",
                             png(128, 16));
            shared->addBytes("assets/shared/images/noteSkins/splashes/noteSplashes.xml", "TEXT",
                             std::vector<uint8_t>(xml.begin(), xml.end()));
        }
        // The splash atlas is registered before the play screen starts; the roster's atlases
        // follow only after its first frame, and before any benchmark builds a character.
        start([] { return Ref<vexel::VxState>(platform::makeRef<PlayState>()); });
        platform::Clock::advance(10);
        app->frame();
        for (const String& name : CharacterRoster::names()) {
            CharacterRoster::Info info;
            CharacterRoster::describe(name, info);
            // Characters that name a library of their own get no atlas here, since lib is the
            // default one. A benchmark that adds such a character has to register its files first.
            if (!info.library.empty()) continue;
            std::vector<std::pair<String, int>> prefixes;
            // Each animation gets at least 12 frames, and more if it picks frames by index: a
            // highest index of 20 needs 21 frames, numbered 0000 to 0020.
            for (const auto& a : info.animations)
                prefixes.push_back({a.prefix, std::max(12, a.highestIndex + 1)});
            const String xml = sparrow(prefixes);
            lib->addBytes("assets/images/" + info.atlas + ".png", "IMAGE", png(1024, 1024));
            lib->addBytes("assets/images/" + info.atlas + ".xml", "TEXT",
                          std::vector<uint8_t>(xml.begin(), xml.end()));
        }
        lib->addBytes("assets/images/icons/icon-none.png", "IMAGE", png(450, 150));
        lib->addBytes("assets/images/potionParticles.png", "IMAGE", png(64, 8));
    }
};

// The static is built on the first call, outside the timed loops, and later callers share its
// engine and libraries.
World& world() {
    static World w;
    return w;
}

}  // namespace

static void BM_SparrowParse(benchmark::State& state) {
    world();
    std::vector<std::pair<String, int>> prefixes;
    // Twenty frames a prefix: the argument 2000 gives 100 prefixes, whose 2000 frames take 32
    // rows, or 512 pixels of the bitmap's height.
    for (int p = 0; p < state.range(0) / 20; ++p) prefixes.push_back({"anim " + std::to_string(p) + " ", 20});
    const String xml = sparrow(prefixes);
    auto bitmap = platform::makeRef<platform::BitmapData>(1024, 1024, true, 0);
    for (auto _ : state) {
        // A new graphic each time: the atlas cache is keyed by graphic.
        state.PauseTiming();
        auto copy = bitmap->clone();
        state.ResumeTiming();
        Ref<vexel::VxAtlasFrames> frames =
            vexel::VxAtlasFrames::fromSparrow(vexel::VxGraphicAsset(copy), xml);
        benchmark::DoNotOptimize(frames.get());
        // Destroying the frames is left out of the time, as the cloning is, so that the parse is
        // what gets measured.
        state.PauseTiming();
        frames->destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SparrowParse)->Arg(2000)->Unit(benchmark::kMillisecond);

static void BM_RosterCharacterFromWarmCache(benchmark::State& state) {
    world();
    // The first character is built before the loop, so the initial load of its atlas is not timed.
    // It stays referenced until the loop ends.
    auto warm = platform::makeRef<Character>(0, 0, String("bf"));
    for (auto _ : state) {
        auto c = platform::makeRef<Character>(0, 0, String("bf"));
        benchmark::DoNotOptimize(c.get());
    }
}
BENCHMARK(BM_RosterCharacterFromWarmCache)->Unit(benchmark::kMicrosecond);

static void BM_IconLerpStatement(benchmark::State& state) {
    String text;
    // Reserved before the allocation count is read, so this block is not charged to the loop.
    text.reserve(160);
    IconLerpStatement::Parsed parsed;
    Float value = 1.1;
    long start = allocationCount();
    for (auto _ : state) {
        text.clear();
        IconLerpStatement::write(text, "scale.x", 1, 9.0 / 120);
        IconLerpStatement::parse(text, parsed);
        // Each result feeds the next evaluation, and the added 0.1 keeps pushing the value so that
        // the easing has a distance to cover.
        value = IconLerpStatement::evaluate(parsed, value) + 0.1;
        benchmark::DoNotOptimize(value);
    }
    state.counters["allocs"] = double(allocationCount() - start) / double(state.iterations());
}
BENCHMARK(BM_IconLerpStatement);

// The argument is a mask of the parts to play: 1 singers, 2 icons, 4 particles, 8 splashes. So 15
// plays everything, 7 leaves out the splashes, and a single bit measures one part alone. All
// objects are built whatever the mask, which affects only the loop.
static void BM_PlayScreenLikeFrame(benchmark::State& state) {
    world();
    const long parts = state.range(0);
    std::vector<Ref<Character>> singers{platform::makeRef<Character>(100, 100, String("zombolio")),
                                        platform::makeRef<Character>(400, 100, String("gf")),
                                        platform::makeRef<Boyfriend>(770, 450, String("bf"))};
    std::vector<Ref<HealthIcon>> icons;
    for (int i = 0; i < 4; ++i) icons.push_back(platform::makeRef<HealthIcon>("bf", i % 2 == 0));
    auto particles = platform::makeRef<vexel::VxTypedGroup<vexel::VxSprite>>(0);
    for (int i = 0; i < 50; ++i)
        particles->add(platform::makeRef<PotionParticle>(i * 10, 300, 0xFF33CC66, 1));
    // Eight splashes in flight: one hit every third frame, each splash recycled from its group.
    auto splashes = platform::makeRef<vexel::VxTypedGroup<vexel::VxSprite>>(0);
    splashes->add(platform::makeRef<NoteSplash>(100, 100, 0));
    // One note serves every splash. The splashes are given a plain pointer to it, so this
    // reference must last through the loop.
    auto hitNote = Note::create(0, 1);
    const char* dirs[] = {"singLEFT", "singDOWN", "singUP", "singRIGHT"};
    int frame = 0;
    long start = 0;
    for (auto _ : state) {
        // Allocations count from frame 240, after two seconds of game time, so that first-use
        // growth is left out. The measured time still includes those frames.
        if (frame == 240) start = allocationCount();
        ++frame;
        const Float e = 1.0 / 120;
        // As each frame of the game does: the cameras start their draw stacks afresh.
        vexel::VxG::get_camera()->clearDrawStack();
        if (parts & 1) {
            // A new pose every 15 frames, or eight a second: frame 30 gives index 2, singUP. The
            // frames between only advance the animation.
            if (frame % 15 == 0)
                for (auto& c : singers) c->playAnim(dirs[(frame / 15) % 4], true);
            for (auto& c : singers) c->update(e);
            for (auto& c : singers) c->draw();
        }
        if (parts & 2) {
            // Two bumps a second, each passed its running number: frame 120 passes 2.
            if (frame % 60 == 0)
                for (auto& i : icons) i->bump(frame / 60);
            for (auto& i : icons) i->update(e);
            for (auto& i : icons) i->draw();
        }
        if (parts & 4) {
            for (auto& p : particles->members) {
                // A particle that has ended is revived at once, so all fifty are updated in every
                // frame and the load stays even.
                if (!p->exists) p->revive();
                p->update(e);
            }
            for (auto& p : particles->members) p->draw();
        }
        if (parts & 8) {
            if (frame % 3 == 0) {
                // The column and the x position come from the same cycle: at frame 9, 9 / 3 % 4 =
                // 3, so the splash is set up at x = 336 with column 3.
                Ref<vexel::VxSprite> s = splashes->recycle<NoteSplash>();
                static_cast<NoteSplash*>(s.get())->setupNoteSplash((frame / 3 % 4) * 112.0, 50, frame / 3 % 4,
                                                                   std::nullopt, hitNote.get());
                splashes->add(s);
            }
            splashes->update(e);
            splashes->draw();
        }
    }
    // The group's length shows how many splash objects the recycling ended up with.
    if (parts & 8) state.counters["splashes"] = double(splashes->length);
    // With 2000 iterations the average covers 1760 frames. The test also prevents a division by
    // zero or a negative count if the iterations are lowered to 240 or fewer.
    if (frame > 240)
        state.counters["allocs_per_frame"] = double(allocationCount() - start) / double(frame - 240);
}
BENCHMARK(BM_PlayScreenLikeFrame)
    ->Arg(15)
    ->Arg(7)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);
