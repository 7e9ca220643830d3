#pragma once

#include <string_view>

#include "platform/core/Types.h"

namespace platform {

// Asset type names, as manifests and existence checks spell them.
class AssetType {
public:
    static constexpr const char* BINARY = "BINARY";
    static constexpr const char* FONT = "FONT";
    static constexpr const char* IMAGE = "IMAGE";
    static constexpr const char* MUSIC = "MUSIC";
    static constexpr const char* SOUND = "SOUND";
    static constexpr const char* TEXT = "TEXT";

    static bool isKnown(std::string_view type);

    // Whether an asset of type `actual` answers a request for `requested`: an empty
    // request or BINARY takes any asset (everything reads as bytes), SOUND and MUSIC stand
    // for each other, and TEXT also takes a BINARY asset (a file of unknown kind).
    static bool matches(std::string_view actual, std::string_view requested);

    // The type of a file by its extension (case-insensitive); audio inside a "music"
    // folder is MUSIC. Unknown extensions are BINARY.
    static const char* ofFile(std::string_view path);
};

}  // namespace platform
