#pragma once

#include "platform/core/Types.h"

namespace platform {

// The measures of one laid-out line, in pixels: x is where its first character starts
// (gutter, margins and alignment included); height is ascent + descent + leading.
struct TextLineMetrics {
    Float x = 0;
    Float width = 0;
    Float height = 0;
    Float ascent = 0;
    Float descent = 0;
    Float leading = 0;
};

}  // namespace platform
