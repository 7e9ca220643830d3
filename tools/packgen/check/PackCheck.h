#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/packgen/core/Contract.h"
#include "tools/packgen/core/Generator.h"

namespace game {
class Song;
}

namespace packgen {

// Checks a written pack against the contract, reading it the way the game does: through the
// manifests, the asset libraries and the engine's atlas reader. Each problem is one line that
// starts with the path it concerns.
class PackCheck {
public:
    // The profile decides the videos' lengths: 2 s in the short one, at least the row's
    // `minSeconds` in the full one.
    PackCheck(const Contract& contract, std::filesystem::path packDir, Profile profile = Profile::Full)
        : contract_(contract), packDir_(std::move(packDir)), profile_(profile) {}

    // Every file of every row that is not pending exists, nothing else is in the libraries'
    // folders, and the manifests list exactly the files of their library. Cheap: reads no
    // image.
    std::vector<std::string> checkFiles() const;
    // Loads the libraries from the manifests and checks each row by its kind: images decode
    // at their sizes, atlases parse with the engine's reader and hold their animations,
    // language files have every key, fonts open, charts hold the note types their rows name.
    // Includes checkFiles.
    std::vector<std::string> checkAll() const;

    // A video's streams and length as ffprobe reads them, against its row: H.264 yuv420p at
    // 1280 x 720 and 24 fps, an AAC track, the index before the media (faststart), and its
    // length for the profile.
    static std::vector<std::string> checkVideo(const Entry& row, const std::filesystem::path& file,
                                               Profile profile);

    // Asset keys the game's sources request with a literal key ("Paths::image(\"titleBG\")"),
    // with the file each names; a key whose file no contract row lists is a problem.
    static std::vector<std::string> checkSourceKeys(const Contract& contract,
                                                    const std::filesystem::path& sourceDir);

    // Problems of one atlas's frame names (in XML order) against its animations.
    static std::vector<std::string> checkAnimations(const std::string& path,
                                                    const std::vector<Animation>& animations,
                                                    const std::vector<std::string>& frameNames);

    // The note types of a chart against those its row names (`noteTypes`; none: plain notes
    // only), and room around every harmful note, which a player must be able to leave alone.
    static std::vector<std::string> checkNoteTypes(const game::Song& song, const Entry& row);
    // A harmful note (poison, wither) keeps this far from the player's other notes, so that a
    // press for them cannot take it: more than the hit window on either side.
    static constexpr double kHarmfulRoomMs = 200;

private:
    const Contract& contract_;
    std::filesystem::path packDir_;
    Profile profile_;
};

}  // namespace packgen
