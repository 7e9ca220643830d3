// Image paths with a level set: each look-up checks the level library, then the shared
// library, and returns the shared identifier. The only allocation per call should be the
// returned text.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/AllocationCounter.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "source/shell/Paths.h"

namespace {

// Builds a library from a manifest made in memory; this function writes no image files to the
// temporary directory that serves as its root.
platform::Ref<platform::AssetLibrary> library(const std::string& name,
                                              const std::vector<std::string>& images) {
    platform::AssetManifest m;
    m.name = name;
    for (const std::string& i : images) {
        // The same string is both identifier and path: "stage/prop1234" in "shared" gives
        // "assets/shared/images/stage/prop1234.png".
        const std::string id = "assets/" + name + "/images/" + i + ".png";
        m.assets.push_back({id, "IMAGE", id});
    }
    std::string error;
    return platform::AssetLibrary::fromManifest(m, std::filesystem::temp_directory_path().string(), error);
}

void BM_ImagePathWithLevel(benchmark::State& state) {
    platform::Assets::reset();
    std::vector<std::string> shared, week;
    for (int i = 0; i < 2000; ++i) shared.push_back("stage/prop" + std::to_string(i));
    for (int i = 0; i < 300; ++i) week.push_back("week/only" + std::to_string(i));
    platform::Assets::registerLibrary("shared", library("shared", shared));
    platform::Assets::registerLibrary("week2", library("week2", week));
    game::Paths::setCurrentLevel("week2");
    // Only the shared list holds this key; the level's names all start with "week/only", so each
    // call misses there first and goes on to the shared library.
    const std::string key = "stage/prop1234";
    // Warm-up, so that allocations made only by early calls stay out of the count.
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(game::Paths::image(key));
    const long before = allocationCount();
    for (auto _ : state) {
        std::string id = game::Paths::image(key);
        benchmark::DoNotOptimize(id);
    }
    state.counters["allocs/call"] =
        benchmark::Counter(double(allocationCount() - before) / double(state.iterations()));
    // The level and the libraries are static state that would otherwise carry over into benchmarks
    // run later in the same process.
    game::Paths::currentLevel.reset();
    platform::Assets::reset();
}
BENCHMARK(BM_ImagePathWithLevel)->Iterations(1000000);

}  // namespace
