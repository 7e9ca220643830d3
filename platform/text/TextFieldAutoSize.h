#pragma once

#include "platform/core/Types.h"

namespace platform {

// How a text field resizes itself to its text: NONE keeps its size; the others fit the
// height to the text and, without word wrap, the width too, keeping the left edge, the
// centre or the right edge in place.
enum class TextFieldAutoSize : Int { CENTER = 0, LEFT = 1, NONE = 2, RIGHT = 3 };

}  // namespace platform
