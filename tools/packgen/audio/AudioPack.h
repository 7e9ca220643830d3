#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Dynamic.h"

namespace packgen::audio {

// The short profile cuts songs and music to a few bars; the full one renders their whole length.
enum class Profile { Smoke, Full };

// A file the audio part of the pack writes, its path relative to the game folder.
struct PackFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

// Every sound, music track, song and chart of the pack, made from the recipes and song files
// under a data folder (tools/packgen): audio/instruments.json, audio/voices.json,
// audio/sounds.json, audio/music/*.json and songs/<song>/.
class AudioPack {
public:
    // Reads and checks every data file; throws Error naming the file at fault.
    AudioPack(const std::filesystem::path& root, Profile profile);

    // The paths of every file `build` writes, in the order it writes them.
    std::vector<std::string> outputs() const;
    // The songs' folder names.
    std::vector<std::string> songs() const;

    // Renders and encodes everything on up to `threads` threads, then hands the files to `write`
    // on the calling thread, in the order of `outputs`.
    void build(int threads, const std::function<void(const PackFile&)>& write) const;

    const std::filesystem::path& root() const { return root_; }
    Profile profile() const { return profile_; }
    const platform::Dynamic& presets() const { return presets_; }
    const platform::Dynamic& voices() const { return voices_; }

private:
    struct Job {
        std::vector<std::string> outputs;
        std::function<std::vector<PackFile>()> run;
    };

    std::filesystem::path root_;
    Profile profile_;
    platform::Dynamic presets_, voices_;
    std::vector<Job> jobs_;
    std::vector<std::string> songs_;
};

}  // namespace packgen::audio
