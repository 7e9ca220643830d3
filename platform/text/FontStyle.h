/*
 * Converts between a font style and separate bold and italic flags. FontLibrary indexes four-entry
 * arrays with the enum values, so they must stay 0 to 3.
 */
#pragma once

#include "platform/core/Types.h"

namespace platform {

// The style a font file is drawn in.
enum class FontStyle : Int { REGULAR = 0, BOLD = 1, ITALIC = 2, BOLD_ITALIC = 3 };

inline FontStyle fontStyleOf(bool bold, bool italic) {
    return bold ? (italic ? FontStyle::BOLD_ITALIC : FontStyle::BOLD)
                : (italic ? FontStyle::ITALIC : FontStyle::REGULAR);
}
inline bool isBold(FontStyle s) { return s == FontStyle::BOLD || s == FontStyle::BOLD_ITALIC; }
inline bool isItalic(FontStyle s) { return s == FontStyle::ITALIC || s == FontStyle::BOLD_ITALIC; }

}  // namespace platform
