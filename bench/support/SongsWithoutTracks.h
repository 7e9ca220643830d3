#pragma once

// The songs library without its tracks, for headless runs of whole charts: a chart named
// after a pack song then has no instrumental either, so its clock runs on the frame time to
// the chart's end instead of stopping at the pack's (short) track.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"

namespace playbench {

// Writes the game folder's songs manifest without its sounds to `file` and registers the
// library from it (before the libraries are loaded).
inline void songsWithoutTracks(const std::filesystem::path& gameFolder, const std::filesystem::path& file) {
    std::ifstream in(gameFolder / "manifest/songs.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    platform::Dynamic manifest = platform::Dynamic::parse(text.str());
    platform::Dynamic kept = platform::Dynamic::array();
    for (const platform::Dynamic& asset : manifest["assets"])
        if (asset.value("type", platform::String()) != "SOUND") kept.push_back(asset);
    manifest["assets"] = kept;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << manifest.dump();
    platform::Assets::setLibraryPath("songs", file.string(), (gameFolder / "").string());
}

}  // namespace playbench
