/*
 * Converts alignments between strings and the platform's values, with left as the fallback in both
 * directions, so an unknown value does not survive a round trip.
 */
#include "vexel/text/VxTextAlign.h"

namespace vexel {

using platform::TextFormatAlign;

TextFormatAlign VxTextAlign::toOpal(std::optional<std::string_view> align) {
    if (!align) return TextFormatAlign::LEFT;
    if (*align == CENTER) return TextFormatAlign::CENTER;
    if (*align == JUSTIFY) return TextFormatAlign::JUSTIFY;
    if (*align == RIGHT) return TextFormatAlign::RIGHT;
    return TextFormatAlign::LEFT;
}

// Returns references to the class's static strings, so the result stays valid after the call.
const String& VxTextAlign::fromOpal(std::optional<TextFormatAlign> align) {
    if (!align) return LEFT;
    switch (*align) {
        case TextFormatAlign::CENTER: return CENTER;
        case TextFormatAlign::JUSTIFY: return JUSTIFY;
        case TextFormatAlign::RIGHT: return RIGHT;
        default: return LEFT;
    }
}

}  // namespace vexel
