// Start-up of the game: the time from exec to the first presented frame of the first state,
// with the phases apart (window and GL context, manifests, fonts). Runs the game executable
// (build/<preset>/game/pellox) as it ships, once with the project's manifests and once with a
// generated 5,000-entry manifest; needs a display (run it under xvfb-run). The in-process
// case reads a 5,000-entry manifest into a library.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetManifest.h"

// POSIX leaves the declaration of this variable to the program. runOnce copies it for the child.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// This clock is shared by all processes of the system, which lets runOnce subtract its own start
// from times the game prints, as long as the game reads the same clock. 5 s and 250,000,000 ns
// give 5250.
double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

fs::path gameFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return exe.parent_path().parent_path() / "game";
}

// A copy of the game folder whose shared manifest lists `entries` more assets.
fs::path folderWithManifest(int entries) {
    const fs::path src = gameFolder();
    const fs::path dst = fs::temp_directory_path() / ("pellox-startup-bench-" + std::to_string(getpid()));
    // Both start-up benchmarks use this path within one process, so leftovers are cleared first.
    // The assets below are a symlink, which remove_all deletes without following, so the real
    // assets stay.
    fs::remove_all(dst);
    fs::create_directories(dst / "manifest");
    // A real copy: run through a symlink, the program's /proc/self/exe would lead back to the
    // source folder.
    fs::copy_file(src / "pellox", dst / "pellox");
    fs::create_directory_symlink(src / "assets", dst / "assets");
    for (const char* name : {"default", "songs", "shared"}) {
        std::string error;
        auto m = platform::AssetManifest::fromFile(
            (src / "manifest" / (std::string(name) + ".json")).string(), error);
        // A manifest that can't be read is replaced by an empty one of the same name, so the copy
        // has all three files.
        if (!m) {
            m.emplace();
            m->name = name;
        }
        if (std::string(name) == "shared")
            for (int i = 0; i < entries; ++i) {
                const std::string id = "assets/shared/images/generated/item" + std::to_string(i) + ".png";
                // Only the list grows; no image files are made for these entries.
                m->assets.push_back({id, "IMAGE", id});
            }
        std::ofstream(dst / "manifest" / (std::string(name) + ".json")) << m->toJson();
    }
    return dst;
}

// Runs the game once in folder; the phases in milliseconds after the exec.
std::map<std::string, double> runOnce(const fs::path& folder) {
    int out[2];
    // out[0] is the end read here, out[1] the one that becomes the child's standard output.
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.emplace_back("PELLOX_STARTUP_REPORT=1");
    env.emplace_back("PELLOX_HEADLESS=1");
    env.emplace_back("XDG_DATA_HOME=" + (folder / "data").string());
    std::vector<char*> envp;
    // The pointers are taken only once env is complete, because a later emplace_back could move
    // the strings. The list must end with a null pointer.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string exe = (folder / "pellox").string();
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    const fs::path cwd = fs::current_path();
    // The child inherits the working directory, so it is switched just for the spawn and then
    // restored.
    fs::current_path(folder);
    const double start = monotonicMs();
    pid_t pid = 0;
    const int err = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
    fs::current_path(cwd);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to be closed, or the read loop below would never see
    // the end of the output.
    close(out[1]);
    std::map<std::string, double> phases;
    if (err != 0) {
        close(out[0]);
        return phases;
    }
    std::string text;
    char buf[4096];
    // Reads until the child closes its output, and only then waits for it. Waiting first could
    // hang both if the child filled the pipe.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(out[0]);
    waitpid(pid, nullptr, 0);
    std::istringstream lines(text);
    std::string word, phase;
    double at = 0;
    // Picks out "startup <phase> <time>" and skips other words. With start at 1000, "startup
    // context 1180.5" gives context 180.5.
    while (lines >> word) {
        if (word != "startup") continue;
        lines >> phase >> at;
        phases[phase] = at - start;
    }
    return phases;
}

void report(benchmark::State& state, const fs::path& folder) {
    std::map<std::string, double> sum;
    int runs = 0;
    for (auto _ : state) {
        const auto phases = runOnce(folder);
        // A failed pipe or spawn gives an empty map and ends up here too. The return is a normal
        // one, so the caller still removes its folder.
        if (!phases.count("firstFrame")) {
            state.SkipWithError("the game did not report its first frame (no display? run under xvfb-run)");
            return;
        }
        state.SetIterationTime(phases.at("firstFrame") / 1000);
        for (const auto& [k, v] : phases) sum[k] += v;
        ++runs;
    }
    if (runs == 0) return;
    // Phases are times since the spawn, so the counters take neighbours apart: averages of 5 for
    // exec, 85 for context and 95 for manifests give 5, 80 and 10 ms. first_frame_ms stays the
    // full time from the spawn.
    auto avg = [&](const char* k) { return sum[k] / runs; };
    state.counters["exec_ms"] = avg("exec");
    state.counters["context_ms"] = avg("context") - avg("exec");
    state.counters["manifests_ms"] = avg("manifests") - avg("context");
    state.counters["fonts_ms"] = avg("fonts") - avg("manifests");
    state.counters["first_frame_ms"] = avg("firstFrame");
}

void BM_StartupProjectManifests(benchmark::State& state) {
    // Zero extra entries still go through the same copying and rewriting, so the two cases differ
    // only in the size of the shared manifest.
    const fs::path folder = folderWithManifest(0);
    report(state, folder);
    fs::remove_all(folder);
}
BENCHMARK(BM_StartupProjectManifests)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartupWith5000EntryManifest(benchmark::State& state) {
    const fs::path folder = folderWithManifest(5000);
    report(state, folder);
    fs::remove_all(folder);
}
BENCHMARK(BM_StartupWith5000EntryManifest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Reading a 5,000-entry manifest into a library, in the process.
void BM_Read5000EntryManifest(benchmark::State& state) {
    platform::AssetManifest m;
    m.name = "shared";
    for (int i = 0; i < 5000; ++i) {
        const std::string id = "assets/shared/images/generated/item" + std::to_string(i) + ".png";
        m.assets.push_back({id, "IMAGE", id});
    }
    const fs::path file =
        fs::temp_directory_path() / ("pellox-manifest-bench-" + std::to_string(getpid()) + ".json");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first read.
    std::ofstream(file) << m.toJson();
    for (auto _ : state) {
        std::string error;
        auto read = platform::AssetManifest::fromFile(file.string(), error);
        auto lib = platform::AssetLibrary::fromManifest(*read, fs::temp_directory_path().string(), error);
        benchmark::DoNotOptimize(lib);
    }
    fs::remove(file);
}
BENCHMARK(BM_Read5000EntryManifest)->Unit(benchmark::kMillisecond);

}  // namespace
