#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// How a text sprite draws a border under its text, in the border colour.
enum class VxTextBorderStyle : Int {
    NONE = 0,
    // Copies shifted down and right, one per pass.
    SHADOW = 1,
    // Eight copies around the text per pass.
    OUTLINE = 2,
    // Four diagonal copies per pass.
    OUTLINE_FAST = 3,
};

}  // namespace vexel
