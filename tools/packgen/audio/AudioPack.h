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

// What the game's mixer may reach when it plays a song's two tracks at volume 1 (true peak).
constexpr double kPairCeilingDb = -1.0;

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

    // A piece of work that writes one or more files (a song's charts come out of one job).
    struct Job {
        std::vector<std::string> outputs;
        std::function<std::vector<PackFile>()> run;
    };
    // Every job, the songs' first (they take longest).
    const std::vector<Job>& jobs() const { return jobs_; }
    // The paths of every file the jobs write, in job order.
    std::vector<std::string> outputs() const;
    // The songs' folder names.
    const std::vector<std::string>& songs() const { return songs_; }

    const platform::Dynamic& presets() const { return presets_; }
    const platform::Dynamic& voices() const { return voices_; }

private:
    platform::Dynamic presets_, voices_;
    std::vector<Job> jobs_;
    std::vector<std::string> songs_;
};

}  // namespace packgen::audio
