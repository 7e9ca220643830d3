#pragma once

#include "platform/core/Types.h"

namespace platform {

// Paragraph alignment of a text format, with the platform's numeric values.
// START and END are LEFT and RIGHT for left-to-right text.
enum class TextFormatAlign : Int { CENTER = 0, END = 1, JUSTIFY = 2, LEFT = 3, RIGHT = 4, START = 5 };

}  // namespace platform
