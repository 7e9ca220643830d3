#pragma once

#include <string_view>

namespace game {

// The one check for path components that come from outside data (chart fields, saves,
// scripts, menu lists) before they become part of an asset path. Names may hold spaces and
// mixed case; they may not hold a separator, a drive colon or NUL, or start with "." or "~",
// so the joined path stays under the asset root.
class AssetName {
public:
    static bool isSafe(std::string_view name);
    // A language code, as a language file's name without its extension: 1 to 32 ASCII
    // letters (either case), digits, "_" or "-".
    static bool isLanguageCode(std::string_view code);
};

}  // namespace game
