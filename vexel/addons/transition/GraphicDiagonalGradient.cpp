/*
 * Paints a 128 by 128 opaque grey bitmap as it is constructed, taking each pixel from the ramp
 * function.
 */
#include "vexel/addons/transition/GraphicDiagonalGradient.h"

#include <cmath>

namespace vexel {

Int GraphicDiagonalGradient::greyAt(Int sum) {
    constexpr Int white = 84, black = 170;
    if (sum <= white) return 255;
    if (sum >= black) return 0;
    // Smoothstep between the two ends: at sum 128, t is 44/86, the fall about 0.517 and the grey
    // 123.
    const Float t = static_cast<Float>(sum - white) / (black - white);
    const Float fall = t * t * (3 - 2 * t);
    return num::roundInt(255 * (1 - fall));
}

GraphicDiagonalGradient::GraphicDiagonalGradient() : platform::BitmapData(SIZE, SIZE, false, 0xFF000000u) {
    uint32_t* out = mutableData();
    for (Int y = 0; y < SIZE; ++y)
        for (Int x = 0; x < SIZE; ++x) {
            const uint32_t g = static_cast<uint32_t>(greyAt(x + y));
            out[y * SIZE + x] = 0xFF000000u | (g << 16) | (g << 8) | g;
        }
}

}  // namespace vexel
