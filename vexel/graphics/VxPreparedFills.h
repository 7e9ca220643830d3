#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace platform {
class BitmapData;
}

namespace vexel {

// Solid bitmaps made ahead (their pixels filled off the main thread) for the makeGraphic
// calls of a screen about to open: VxGraphic::fromRectangle takes one of the size and colour
// it needs, once, instead of making and filling a new one in the screen's create.
class VxPreparedFills {
public:
    // A fill of `color` throughout, as BitmapData(width, height, true, color) would be.
    static void add(platform::Ref<platform::BitmapData> fill, uint32_t color);
    // The fill of that size and colour if one is prepared (it stops being prepared); else null.
    static platform::Ref<platform::BitmapData> take(platform::Int width, platform::Int height,
                                                    uint32_t color);
    // The fill take() would give, left prepared; null when there is none.
    static const platform::BitmapData* peek(platform::Int width, platform::Int height, uint32_t color);
    // Drops the fill if it is still prepared (no one took it).
    static void withdraw(const platform::BitmapData* fill);
    static size_t count();
    static void clear();
};

}  // namespace vexel
