#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Types.h"

namespace platform::utf8 {

// Decodes UTF-8 into code points. A malformed or truncated sequence, an overlong form, a
// surrogate or a value past U+10FFFF becomes one U+FFFD per offending byte, so every byte
// of the input is accounted for and decoding never fails.
void decode(std::string_view text, std::vector<char32_t>& out);
// Appends the UTF-8 form of cp (U+FFFD for values that are no scalar value).
void append(String& out, char32_t cp);
// The number of code points decode gives.
size_t length(std::string_view text);

}  // namespace platform::utf8
