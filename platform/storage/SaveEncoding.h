#pragma once

#include <string_view>

#include "platform/core/DynamicFwd.h"
#include "platform/core/Types.h"

namespace platform {

// The text form of save records: JSON that keeps every value as it was written. Integers
// are written without a point; floats always carry a point or an exponent (1.0, 1e+21), so
// the two kinds come back apart; NaN and the infinities are written as the bare words NaN,
// Infinity and -Infinity. Texts are written byte for byte (only quotes, backslashes and
// control characters are escaped), so text that is not valid UTF-8 survives as well.
class SaveEncoding {
public:
    static String encode(const Dynamic& value);

    // Reads one value; anything that does not read whole and clean (a cut-off file, stray
    // bytes after the value, nesting deeper than MAX_DEPTH) gives false and a description
    // of the first fault in error, leaving out unchanged.
    static bool decode(std::string_view text, Dynamic& out, String& error);

    static constexpr int MAX_DEPTH = 512;
};

}  // namespace platform
