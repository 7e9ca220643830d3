#pragma once

#include <string_view>

#include "platform/core/Types.h"

namespace platform {

// Letter case of identifiers, keys and protocol words: only A to Z and a to z change, so
// UTF-8 sequences and every other byte pass unchanged, whatever the C locale.
namespace ascii {

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline String lower(std::string_view text) {
    String out(text);
    for (char& c : out) c = lower(c);
    return out;
}

inline String upper(std::string_view text) {
    String out(text);
    for (char& c : out) c = upper(c);
    return out;
}

}  // namespace ascii
}  // namespace platform
