#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/core/DynamicFwd.h"
#include "platform/core/Types.h"

namespace game {

using platform::Ref;
using platform::String;

// Where the asset manifests lie, which libraries load before the game starts, and the
// fonts the game names.
class ManifestResources {
public:
    // The libraries in the order they are set up and loaded.
    static constexpr std::array<const char*, 3> LIBRARIES = {"songs", "shared", "default"};
    // The game's themed, Unicode and video fonts, then the engine's two defaults, by the
    // names text formats use (the platform's font table maps them to files).
    static constexpr std::array<const char*, 5> FONTS = {"Terravox Seven", "Unifont", "VCR OSD Mono",
                                                         "Nokia FC22", "Monsterrat"};

    // The folder ending in "/" under which "manifest/<library>.json" lie.
    static inline std::optional<String> rootPath;
    static inline std::vector<Ref<platform::AssetLibrary>> preloadLibraries;
    static inline std::vector<String> preloadLibraryNames;

    // rootPath from the config's "rootPath" (a "/" is added when missing), else "./" (the
    // working directory); the manifest path of each library; and what must be loaded.
    static void init(const platform::Dynamic* config);
    // Opens each font of FONTS, so that the first state finds them ready. Returns the
    // names that could not be opened.
    static std::vector<String> registerFonts();
};

}  // namespace game
