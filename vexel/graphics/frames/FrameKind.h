#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// The values of VxFrame::type. An empty frame has a source size but no pixels: it paints
// nothing, sprites skip it, and it is never clipped further.
struct FrameKind {
    static constexpr Int FRAME_REGULAR = 0;
    static constexpr Int FRAME_EMPTY = 2;
};

}  // namespace vexel
