#include "source/data/AssetName.h"

namespace game {

bool AssetName::isSafe(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.front() == '~') return false;
    for (char c : name)
        if (c == '\0' || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

bool AssetName::isLanguageCode(std::string_view code) {
    auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    while (i < code.size() && lower(code[i])) ++i;
    if (i < 2 || i > 3) return false;
    if (i == code.size()) return true;
    if (code[i] != '-') return false;
    const size_t region = code.size() - i - 1;
    if (region < 2 || region > 8) return false;
    for (size_t j = i + 1; j < code.size(); ++j)
        if (!lower(code[j]) && !digit(code[j])) return false;
    return true;
}

}  // namespace game
