#pragma once

#include <string_view>

#include "platform/core/Types.h"

namespace platform {

// Letter case of identifiers, keys and protocol words: only A to Z and a to z change, so
// UTF-8 sequences and every other byte pass unchanged, whatever the C locale.
namespace ascii {

inline String lower(std::string_view text) {
    String out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

inline String upper(std::string_view text) {
    String out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace ascii
}  // namespace platform
