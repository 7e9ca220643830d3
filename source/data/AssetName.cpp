/*
 * Checks names byte by byte with plain ASCII comparisons, so the result does not depend on the
 * locale.
 */
#include "source/data/AssetName.h"

namespace game {

bool AssetName::isSafe(std::string_view name) {
    // The empty test comes first because front() needs at least one character.
    if (name.empty() || name.front() == '.' || name.front() == '~') return false;
    for (char c : name)
        if (c == '\0' || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

bool AssetName::isLanguageCode(std::string_view code) {
    if (code.empty() || code.size() > 32) return false;
    for (char c : code)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return true;
}

}  // namespace game
