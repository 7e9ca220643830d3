#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Dynamic.h"
#include "tools/packgen/audio/AudioBuffer.h"
#include "tools/packgen/audio/ChartGenerator.h"
#include "tools/packgen/audio/Track.h"
#include "tools/packgen/audio/VocalRenderer.h"

namespace packgen::audio {

// One song of the pack, read from songs/<name>/song.json and the melody it names: its
// instrumental, its vocals sung from the melody, and its charts, all cut to the profile's
// length. The seed of everything is a hash of the song's name.
class PackSong {
public:
    // `presets`: the instrument presets; `voices`: the voice presets by character name. `smoke`
    // keeps only the song's first "smokeBars" bars. Throws Error naming the file at fault.
    PackSong(const std::filesystem::path& folder, const platform::Dynamic& presets,
             const platform::Dynamic& voices, bool smoke);

    const std::string& name() const { return name_; }
    const Track& track() const { return track_; }
    const ChartGenerator& charts() const { return *charts_; }
    uint64_t seed() const { return seed_; }
    // Frames of both audio tracks.
    size_t frames() const;
    AudioBuffer instrumental() const;
    AudioBuffer vocals() const;
    // Further paths that get a copy of the hard chart (the chart the game loads without a folder).
    const std::vector<std::string>& chartCopies() const { return copies_; }
    // The song's chat lines (dialogue.txt beside song.json), empty when it has none.
    const std::string& chatLines() const { return chat_; }

private:
    std::string name_;
    uint64_t seed_ = 0;
    Track track_;
    std::unique_ptr<ChartGenerator> charts_;
    std::unique_ptr<VocalRenderer> singer_;
    std::vector<std::string> copies_;
    std::string chat_;
};

}  // namespace packgen::audio
