#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/packgen/core/Contract.h"

namespace packgen {

// Checks a written pack against the contract, reading it the way the game does: through the
// manifests, the asset libraries and the engine's atlas reader. Each problem is one line that
// starts with the path it concerns.
class PackCheck {
public:
    PackCheck(const Contract& contract, std::filesystem::path packDir)
        : contract_(contract), packDir_(std::move(packDir)) {}

    // Every file of every row that is not pending exists, nothing else is in the libraries'
    // folders, and the manifests list exactly the files of their library. Cheap: reads no
    // image.
    std::vector<std::string> checkFiles() const;
    // Loads the libraries from the manifests and checks each row by its kind: images decode
    // at their sizes, atlases parse with the engine's reader and hold their animations,
    // language files have every key, fonts open. Includes checkFiles.
    std::vector<std::string> checkAll() const;

    // Asset keys the game's sources request with a literal key ("Paths::image(\"titleBG\")"),
    // with the file each names; a key whose file no contract row lists is a problem.
    static std::vector<std::string> checkSourceKeys(const Contract& contract,
                                                    const std::filesystem::path& sourceDir);

    // Problems of one atlas's frame names (in XML order) against its animations.
    static std::vector<std::string> checkAnimations(const std::string& path,
                                                    const std::vector<Animation>& animations,
                                                    const std::vector<std::string>& frameNames);

private:
    const Contract& contract_;
    std::filesystem::path packDir_;
};

}  // namespace packgen
