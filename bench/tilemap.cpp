// Tilemaps of 256 by 256 cells: loading CSV text with FULL auto-tiling (the drawing hooks do
// nothing), and the step distances of path finding across a map with a fifth of its cells
// solid, from one corner to the other.
#include <benchmark/benchmark.h>

#include "vexel/VxG.h"
#include "vexel/math/VxRandom.h"
#include "vexel/tile/VxBaseTilemap.h"

using namespace vexel;

namespace {

constexpr Int kSize = 256;

class BenchTile : public VxObject {
public:
    VxBaseTilemapBase::TileCallback callbackFunction;
    const VxClass* filter = nullptr;
};

// The loading work of the base, with hooks that draw nothing.
class BenchTilemap : public VxBaseTilemap<BenchTile> {
public:
    void cacheGraphics(Int, Int, const VxGraphicAsset&) override {}
    void initTileObjects() override {
        if (!_tileObjects.empty()) return;
        for (Int i = 0; i < 48; ++i) {
            auto t = makeRef<BenchTile>();
            t->set_allowCollisions(i >= get_collideIndex() ? VxDirectionFlags::ANY : VxDirectionFlags::NONE);
            _tileObjects.push_back(t);
        }
    }
    void computeDimensions() override {}
    void updateMap() override {}
};

struct Statics {
    Statics() { VxG::initStatics(); }
    ~Statics() { VxG::destroyStatics(); }
};

// Rows of 0 and 1, about one cell in `solidEvery` solid; the corners open.
String randomCsv(Int solidEvery) {
    VxRandom random(99);
    String csv;
    for (Int row = 0; row < kSize; ++row) {
        for (Int column = 0; column < kSize; ++column) {
            const Bool corner = (row == 0 && column == 0) || (row == kSize - 1 && column == kSize - 1);
            csv += !corner && random.int_(0, solidEvery - 1) == 0 ? '1' : '0';
            if (column < kSize - 1) csv += ',';
        }
        csv += '\n';
    }
    return csv;
}

}  // namespace

static void BM_LoadCsv256x256FullAutoTiling(benchmark::State& state) {
    Statics statics;
    const String csv = randomCsv(2);
    auto map = makeRef<BenchTilemap>();
    for (auto _ : state) {
        map->loadMapFromCSV(csv, nullptr, 16, 16, VxTilemapAutoTiling::FULL);
        benchmark::DoNotOptimize(map->getData().data());
    }
    state.counters["csv_bytes"] = static_cast<double>(csv.size());
}
BENCHMARK(BM_LoadCsv256x256FullAutoTiling)->Unit(benchmark::kMillisecond);

static void BM_PathDistance256x256(benchmark::State& state) {
    Statics statics;
    auto map = makeRef<BenchTilemap>();
    map->loadMapFromCSV(randomCsv(5), nullptr, 16, 16);
    const Int policy = static_cast<Int>(state.range(0));
    Int reached = 0;
    for (auto _ : state) {
        auto distances = map->computePathDistance(0, kSize * kSize - 1, policy, true);
        reached = distances ? (*distances)[kSize * kSize - 1] : -1;
        benchmark::DoNotOptimize(distances);
    }
    state.counters["end_distance"] = reached;
}
BENCHMARK(BM_PathDistance256x256)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
