// Storing a score when the save holds 5,000: the score map into the save record and the
// record encoded on the calling thread, then written to disk (temporary file, sync, rename)
// on the save thread. The first benchmark is what the frame pays, the second waits for each
// write as well, the third encodes without writing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/storage/SaveEncoding.h"
#include "platform/storage/SharedObject.h"
#include "source/data/Highscore.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace {
struct BoundSave {
    std::filesystem::path dir;
    BoundSave() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellox-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        platform::SharedObject::setSaveRoot(dir.string());
        vexel::VxG::save = platform::makeRef<vexel::VxSave>();
        vexel::VxG::save->bind("bench");
        game::Highscore::songScores.clear();
        for (int i = 0; i < 5000; ++i)
            game::Highscore::songScores["song number " + std::to_string(i) + "-hardcore"] = i * 37;
    }
    ~BoundSave() {
        vexel::VxG::save = nullptr;
        std::filesystem::remove_all(dir);
    }
};
}  // namespace

static void BM_SetScoreFlush5000(benchmark::State& state) {
    BoundSave save;
    int score = 0;
    for (auto _ : state) game::Highscore::setScore("song number 17-hardcore", ++score);
    platform::SharedObject::waitForWrites();
    state.counters["file_kB"] =
        static_cast<double>(std::filesystem::file_size(save.dir / "bench.json")) / 1000;
}
BENCHMARK(BM_SetScoreFlush5000)->Unit(benchmark::kMillisecond);

static void BM_SetScoreOnDisk5000(benchmark::State& state) {
    BoundSave save;
    int score = 0;
    for (auto _ : state) {
        game::Highscore::setScore("song number 17-hardcore", ++score);
        platform::SharedObject::waitForWrites();
    }
}
BENCHMARK(BM_SetScoreOnDisk5000)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_EncodeSave5000(benchmark::State& state) {
    BoundSave save;
    game::Highscore::setScore("song number 17-hardcore", 1);
    for (auto _ : state) benchmark::DoNotOptimize(platform::SaveEncoding::encode(*vexel::VxG::save->data));
}
BENCHMARK(BM_EncodeSave5000)->Unit(benchmark::kMillisecond);
