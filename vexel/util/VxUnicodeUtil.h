#pragma once

#include <optional>
#include <string_view>

#include "vexel/VxTypes.h"

namespace vexel {

// Text operations that count characters as Unicode code points of the UTF-8 text rather
// than bytes. A byte that does not start a well-formed sequence counts as one character
// whose code is U+FFFD.
class VxUnicodeUtil {
public:
    static Int uLength(std::string_view text);
    // True when both are null or both hold the same bytes.
    static Bool uEquals(std::optional<std::string_view> a, std::optional<std::string_view> b) {
        if (!a || !b) return !a && !b;
        return *a == *b;
    }
    // `length` characters from character `position`. A negative position counts from the
    // end; a negative length is taken from the length of the text.
    static String uSub(std::string_view text, Int position, Int length);
    // The code of character `index`, or none outside the text.
    static std::optional<Int> uCharCodeAt(std::string_view text, Int index);

    // The character starting at byte `at`: its code, and `at` moved past it.
    static Int decode(std::string_view text, size_t& at);
    // Appends the UTF-8 form of code; surrogates and codes above 0x10FFFF append U+FFFD.
    static void append(String& out, Int code);
};

}  // namespace vexel
