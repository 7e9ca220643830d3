// Reading texture atlases (load time of a character sheet) and the per-draw frame work of a
// sprite (its private frame copy and draw matrix).

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Dynamic.h"
#include "platform/display/BitmapData.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;

namespace {

constexpr int kFrames = 1000;

struct Engine {
    Engine() {
        VxG::initStatics();
        VxG::renderMethod = VxRenderMethod::DRAW_TILES;
    }
};

// The engine's statics are set up once, on the first call, and shared by the benchmarks in this
// file. Each of them calls this before touching a graphic.
Engine& engine() {
    static Engine e;
    return e;
}

// A sheet of 1000 trimmed frames, every fourth one turned, laid out as 40 rows of 25.
std::string sparrow() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"sheet.png\">\n";
    for (int i = 0; i < kFrames; ++i) {
        // Cells are 80 by 50 pixels, so frame 27 lies at x 160, y 50. The last frame starts at
        // 1920, 1950 and ends at 1996 both ways, inside the 2048 by 2048 sheet.
        int x = (i % 25) * 80, y = (i / 25) * 50;
        // Adding 10000 and cutting the first digit pads the number to four places: 7 becomes
        // "10007", then "0007". The picture is 76 by 46 within an untrimmed 82 by 50, leaving a
        // margin of 3 at the sides and 2 above and below.
        xml += "  <SubTexture name=\"dance left" + std::to_string(10000 + i).substr(1) + "\" x=\"" +
               std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\" width=\"76\" height=\"46\" frameX=\"-3\" frameY=\"-2\"" +
               " frameWidth=\"82\" frameHeight=\"50\"" + (i % 4 == 0 ? " rotated=\"true\"" : "") + "/>\n";
    }
    return xml + "</TextureAtlas>\n";
}

std::string texturePacker() {
    std::string json = "{\"frames\": {\n";
    for (int i = 0; i < kFrames; ++i) {
        int x = (i % 25) * 80, y = (i / 25) * 50;
        // The comma goes before each entry except the first, since JSON allows none after the
        // last. The cells and margins match those of sparrow(), so both readers get the same
        // amount of frame data.
        json += std::string(i ? ",\n" : "") + "\"dance" + std::to_string(i) +
                "\": {\"frame\": {\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
                ",\"w\":76,\"h\":46}, \"rotated\": " + (i % 4 == 0 ? "true" : "false") +
                ", \"trimmed\": true, \"spriteSourceSize\": {\"x\":3,\"y\":2,\"w\":76,\"h\":46}, " +
                "\"sourceSize\": {\"w\":82,\"h\":50}}";
    }
    return json + "\n}, \"meta\": {\"size\": {\"w\": 2048, \"h\": 2048}}}";
}

// One bitmap serves every graphic made here, so its 2048 by 2048 pixels are not allocated again
// for each iteration.
Ref<platform::BitmapData> sheet() {
    static Ref<platform::BitmapData> b = makeRef<platform::BitmapData>(2048, 2048, true, 0);
    return b;
}

void BM_ReadSparrow(benchmark::State& state) {
    engine();
    const std::string xml = sparrow();
    for (auto _ : state) {
        // Making the graphic and destroying it are both inside the timed loop, so the result
        // covers a little more than the reading of the text.
        Ref<VxGraphic> g = VxGraphic::createGraphic(sheet(), std::nullopt, false, false);
        Ref<VxAtlasFrames> atlas = VxAtlasFrames::fromSparrow(g, xml);
        benchmark::DoNotOptimize(atlas->get_numFrames());
        g->destroy();
    }
    // Items are frames, so the reported rate is frames read per second.
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ReadSparrow)->Unit(benchmark::kMillisecond);

void BM_ReadTexturePackerJson(benchmark::State& state) {
    engine();
    const std::string json = texturePacker();
    for (auto _ : state) {
        Ref<VxGraphic> g = VxGraphic::createGraphic(sheet(), std::nullopt, false, false);
        Ref<VxAtlasFrames> atlas = VxAtlasFrames::fromTexturePackerJson(g, json);
        benchmark::DoNotOptimize(atlas->get_numFrames());
        g->destroy();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ReadTexturePackerJson)->Unit(benchmark::kMillisecond);

// What a sprite does when its frame changes and when it draws: refill its own copy of the
// frame, then take the draw matrix.
void BM_CopyFrameAndPrepareMatrix(benchmark::State& state) {
    engine();
    Ref<VxGraphic> g = VxGraphic::createGraphic(sheet(), std::nullopt, false, false);
    Ref<VxAtlasFrames> atlas = VxAtlasFrames::fromSparrow(g, sparrow());
    // Called without a target, copyTo() supplies the copy that the loop then hands back as the
    // target for every refill.
    Ref<VxFrame> copy = atlas->frames[0]->copyTo();
    VxMatrix m;
    int i = 0;
    for (auto _ : state) {
        // The index walks through all 1000 frames and wraps, so one frame in four is a turned one
        // and both kinds are measured.
        atlas->frames[static_cast<size_t>(i++ % kFrames)]->copyTo(copy);
        copy->prepareMatrix(m, 0, true, false);
        benchmark::DoNotOptimize(m.tx);
    }
}
BENCHMARK(BM_CopyFrameAndPrepareMatrix);

void BM_ClipFrame(benchmark::State& state) {
    engine();
    Ref<VxGraphic> g = VxGraphic::createGraphic(sheet(), std::nullopt, false, false);
    Ref<VxAtlasFrames> atlas = VxAtlasFrames::fromSparrow(g, sparrow());
    Ref<VxFrame> copy = atlas->frames[0]->copyTo();
    // The clip spans 10 to 50 across and 5 to 35 down. For an upright frame that lies inside the
    // 76 by 46 picture, so the clip cuts real pixels on every side and never leaves an empty
    // frame.
    Ref<VxRect> clip = VxRect::get(10, 5, 40, 30);
    int i = 0;
    for (auto _ : state) {
        atlas->frames[static_cast<size_t>(i++ % kFrames)]->clipTo(clip, copy);
        benchmark::DoNotOptimize(copy->frame->width);
    }
}
BENCHMARK(BM_ClipFrame);

}  // namespace
