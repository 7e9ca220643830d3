// Writes the audio part of the asset pack (sounds, music, songs and their charts) into a game
// folder.
//
//   packgen_audio DATA_DIR GAME_DIR [smoke|full] [THREADS]
//
// DATA_DIR is tools/packgen. Prints the number of files, their size and the time taken.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/Error.h"
#include "tools/packgen/audio/AudioPack.h"

// Returns 2 for wrong arguments, 1 when loading, building or writing throws, and 0 on success.
// Files written before an error stay in the game folder.
int main(int argc, char** argv) {
    using namespace packgen::audio;
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: %s DATA_DIR GAME_DIR [smoke|full] [THREADS]\n", argv[0]);
        return 2;
    }
    const std::string profileName = argc > 3 ? argv[3] : "smoke";
    if (profileName != "smoke" && profileName != "full") {
        std::fprintf(stderr, "packgen_audio: the profile is \"smoke\" or \"full\", not \"%s\"\n", profileName.c_str());
        return 2;
    }
    // A given thread count below 1, or one that is not a number and so reads as 0, becomes 1.
    const int threads = argc > 4 ? std::max(1, std::atoi(argv[4])) : int(std::min(6u, std::thread::hardware_concurrency()));
    // The clock starts before the pack is loaded, so the printed time covers loading as well as
    // building.
    const auto started = std::chrono::steady_clock::now();
    try {
        const AudioPack pack(argv[1], profileName == "full" ? Profile::Full : Profile::Smoke);
        size_t files = 0, bytes = 0;
        const std::filesystem::path game = argv[2];
        pack.build(threads, [&](const PackFile& f) {
            const std::filesystem::path path = game / f.path;
            // The stream does not create folders itself, so they must exist before it opens the
            // file.
            std::filesystem::create_directories(path.parent_path());
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
            // A failed open or write leaves the stream in a failed state, and buffered bytes may
            // fail only on flush, so this one test after flushing covers all three.
            if (!out.flush()) throw platform::Error("cannot write " + path.string());
            ++files;
            bytes += f.bytes.size();
        });
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("packgen_audio: %zu files, %.2f MB, %.2f s (%s, %d threads)\n", files, bytes / 1e6, seconds,
                    profileName.c_str(), threads);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "packgen_audio: %s\n", e.what());
        return 1;
    }
    return 0;
}
