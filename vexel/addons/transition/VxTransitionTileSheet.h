#pragma once

#include <array>

#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"

namespace vexel {

// A built-in transition tile sheet: 17 frames of 32 by 32 side by side (544 by 32), opaque
// white shapes on a clear ground. Frame 0 is empty, frame 16 full, and in between one
// centred shape grows: frame k fills the FILLED[k] pixels of the cell nearest its centre by
// the shape's measure (ties taken in pairs mirrored through the centre).
class VxTransitionTileSheet : public platform::BitmapData {
public:
    enum class Shape { SQUARE, DIAMOND, CIRCLE };
    static constexpr Int FRAMES = 17;
    static constexpr Int TILE = 32;
    using Counts = std::array<Int, FRAMES>;
    static constexpr Counts SQUARE_FILLED = {0,   4,   16,  36,  64,  100, 144, 196, 256,
                                             324, 400, 484, 576, 676, 784, 900, 1024};
    static constexpr Counts DIAMOND_FILLED = {0,   4,   24,  60,  112, 180, 264,  364, 480,
                                              604, 712, 804, 880, 940, 984, 1012, 1024};
    static constexpr Counts CIRCLE_FILLED = {0,   4,   24,  68,  148,  256,  376,  534, 724,
                                             812, 880, 932, 964, 1000, 1012, 1020, 1024};

    explicit VxTransitionTileSheet(Shape shape);
    static const Counts& filledCounts(Shape shape);
};

}  // namespace vexel
