#pragma once

#include <optional>
#include <string_view>

#include "platform/text/TextFormatAlign.h"
#include "vexel/VxTypes.h"

namespace vexel {

// The alignment of a text sprite's lines: one of four strings, and their conversion to
// and from the platform text format's alignment.
class VxTextAlign {
public:
    static inline const String LEFT = "left";
    static inline const String CENTER = "center";
    static inline const String RIGHT = "right";
    static inline const String JUSTIFY = "justify";

    // Any other string, and none, aligns left.
    static platform::TextFormatAlign toOpal(std::optional<std::string_view> align);
    // START, END and an unset alignment read as left.
    static const String& fromOpal(std::optional<platform::TextFormatAlign> align);
};

}  // namespace vexel
