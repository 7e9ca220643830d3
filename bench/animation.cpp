// Animation on the hot path and at load time: 10,000 animated sprites each taking one
// animation step (frame index lookup and frame copy); the same sprites updated at 120 updates a
// second (a step every fifth update or so); reading a Sparrow atlas of 3,000 sub-textures and
// building 20 animations of it by prefix. Heap allocations per iteration of the per-frame
// benchmarks must be 0.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/display/BitmapData.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"

using namespace vexel;

namespace {

// Counts the allocations of the timed loop; call done() before tearing down.
struct AllocationReport {
    benchmark::State& state;
    long start = allocationCount();
    void done() {
        state.counters["allocs_per_iter"] = benchmark::Counter(
            static_cast<double>(allocationCount() - start) / static_cast<double>(state.iterations()));
    }
};

constexpr int kPrefixes = 20;
constexpr int kFramesPerPrefix = 150;
constexpr int kCell = 40;
constexpr int kColumns = 50;

String prefixName(int p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "character pose %02d", p);
    return buf;
}

// 3,000 sub-textures of 40 by 40 pixels, 20 poses of 150 frames, listed pose by pose with the
// frames of each pose in reverse order (so the sort by number has work to do).
String sparrowXml() {
    String xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"sheet.png\">\n";
    int cell = 0;
    char line[256];
    for (int p = 0; p < kPrefixes; ++p) {
        for (int f = kFramesPerPrefix - 1; f >= 0; --f, ++cell) {
            std::snprintf(line, sizeof line,
                          "  <SubTexture name=\"%s%04d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" "
                          "frameX=\"-1\" frameY=\"-2\" frameWidth=\"%d\" frameHeight=\"%d\"/>\n",
                          prefixName(p).c_str(), f, (cell % kColumns) * kCell, (cell / kColumns) * kCell,
                          kCell - 2, kCell - 3, kCell, kCell);
            xml += line;
        }
    }
    xml += "</TextureAtlas>\n";
    return xml;
}

Ref<VxGraphic> sheetGraphic() {
    const int rows = (kPrefixes * kFramesPerPrefix + kColumns - 1) / kColumns;
    auto bitmap = makeRef<platform::BitmapData>(kColumns * kCell, rows * kCell, true, 0);
    return VxGraphic::fromBitmapData(bitmap, true);
}

struct Engine {
    Engine() {
        VxG::initStatics();
        VxG::renderMethod = VxRenderMethod::DRAW_TILES;
    }
    ~Engine() { VxG::destroyStatics(); }
};

// Sprites sharing one 16-frame collection, each playing a looping 24 fps animation from a
// different frame.
std::vector<Ref<VxSprite>> animatedSprites(int count) {
    auto bitmap = makeRef<platform::BitmapData>(16 * 8, 8, true, 0);
    Ref<VxGraphic> graphic = VxGraphic::fromBitmapData(bitmap, true);
    auto atlas = makeRef<VxAtlasFrames>(graphic.get());
    for (int i = 0; i < 16; ++i) {
        // Longer than a short-string buffer, as atlas frame names are: a copy of one would
        // allocate.
        char name[48];
        std::snprintf(name, sizeof name, "character idle dance%04d", i);
        atlas->addAtlasFrame(VxRect::get(i * 8, 0, 8, 8), VxPoint::get(8, 8), VxPoint::get(0, 0),
                             String(name));
    }
    std::vector<Ref<VxSprite>> sprites;
    for (int i = 0; i < count; ++i) {
        auto s = makeRef<VxSprite>(i % 1280, i / 1280);
        s->set_frames(atlas);
        s->animation->addByPrefix("idle", "character idle dance", 24);
        s->animation->play("idle", true, false, i % 16);
        sprites.push_back(s);
    }
    return sprites;
}

}  // namespace

static void BM_AnimationStep10000Sprites(benchmark::State& state) {
    Engine engine;
    std::vector<Ref<VxSprite>> sprites = animatedSprites(10000);
    // A little more than one delay: every sprite takes exactly one step per iteration.
    const Float elapsed = (1.0 / 24) * 1.000001;
    for (int warm = 0; warm < 16; ++warm)
        for (auto& s : sprites) s->updateAnimation(elapsed);
    AllocationReport report{state};
    for (auto _ : state)
        for (auto& s : sprites) s->updateAnimation(elapsed);
    report.done();
    for (auto& s : sprites) s->destroy();
}
BENCHMARK(BM_AnimationStep10000Sprites)->Unit(benchmark::kMicrosecond);

static void BM_SpriteUpdate10000At120Hz(benchmark::State& state) {
    Engine engine;
    std::vector<Ref<VxSprite>> sprites = animatedSprites(10000);
    for (int warm = 0; warm < 120; ++warm)
        for (auto& s : sprites) s->update(1.0 / 120);
    AllocationReport report{state};
    for (auto _ : state)
        for (auto& s : sprites) s->update(1.0 / 120);
    report.done();
    for (auto& s : sprites) s->destroy();
}
BENCHMARK(BM_SpriteUpdate10000At120Hz)->Unit(benchmark::kMicrosecond);

static void BM_ParseSparrow3000(benchmark::State& state) {
    Engine engine;
    const String xml = sparrowXml();
    Ref<VxGraphic> graphic = sheetGraphic();
    for (auto _ : state) {
        Ref<VxAtlasFrames> atlas = VxAtlasFrames::fromSparrow(graphic, xml);
        if (!atlas || atlas->get_numFrames() != kPrefixes * kFramesPerPrefix) state.SkipWithError("atlas");
        state.PauseTiming();
        atlas->destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ParseSparrow3000)->Unit(benchmark::kMillisecond);

static void BM_AddByPrefix20Of3000(benchmark::State& state) {
    Engine engine;
    Ref<VxAtlasFrames> atlas = VxAtlasFrames::fromSparrow(sheetGraphic(), sparrowXml());
    auto sprite = makeRef<VxSprite>();
    sprite->set_frames(atlas);
    std::vector<String> prefixes, names;
    for (int p = 0; p < kPrefixes; ++p) {
        prefixes.push_back(prefixName(p));
        names.push_back("pose" + std::to_string(p));
    }
    for (auto _ : state) {
        sprite->animation->destroyAnimations();
        for (int p = 0; p < kPrefixes; ++p) sprite->animation->addByPrefix(names[p], prefixes[p], 24, false);
    }
    if (sprite->animation->getByName("pose7")->get_numFrames() != kFramesPerPrefix)
        state.SkipWithError("frames");
    sprite->destroy();
}
BENCHMARK(BM_AddByPrefix20Of3000)->Unit(benchmark::kMillisecond);

// What a character's load costs: read the atlas, give it to a sprite, build its animations.
static void BM_LoadCharacter3000Frames20Animations(benchmark::State& state) {
    Engine engine;
    const String xml = sparrowXml();
    Ref<VxGraphic> graphic = sheetGraphic();
    for (auto _ : state) {
        Ref<VxAtlasFrames> atlas = VxAtlasFrames::fromSparrow(graphic, xml);
        auto sprite = makeRef<VxSprite>();
        sprite->set_frames(atlas);
        for (int p = 0; p < kPrefixes; ++p)
            sprite->animation->addByPrefix("pose" + std::to_string(p), prefixName(p), 24, false);
        state.PauseTiming();
        sprite->destroy();
        atlas->destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadCharacter3000Frames20Animations)->Unit(benchmark::kMillisecond);
