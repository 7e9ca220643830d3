#pragma once

#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix.h"
#include "vexel/VxTypes.h"
#include "vexel/util/VxColor.h"

namespace vexel {

class VxSprite;

// The parts of a linear gradient fill: its box, and per colour its alpha and its position
// (0 to 255) along the gradient.
struct GradientMatrix {
    platform::Matrix matrix;
    std::vector<Float> alpha;
    std::vector<Int> ratio;
};

// Multi-colour linear gradients rendered into new bitmaps and sprites, or laid over existing
// ones. The colours are spread evenly along the direction given in degrees (0 left to
// right, 90 top to bottom); a chunk size above 1 draws the gradient in flat bands of that
// many rows. interpolate picks plain RGB blending (true) or linear-light blending (false).
// A width or height of 0 counts as 1, a chunk size below 1 as 1.
class VxGradient {
public:
    static GradientMatrix createGradientMatrix(Int width, Int height, const std::vector<VxColor>& colors,
                                               Int chunkSize = 1, Int rotation = 90);
    // A new transparent bitmap of width by height holding the gradient; the caller owns it.
    static Ref<platform::BitmapData> createGradientBitmapData(Int width, Int height,
                                                              const std::vector<VxColor>& colors,
                                                              Int chunkSize = 1, Int rotation = 90,
                                                              Bool interpolate = true);
    // The colour of column 0 of every row of the gradient bitmap, top row first.
    static std::vector<VxColor> createGradientArray(Int width, Int height, const std::vector<VxColor>& colors,
                                                    Int chunkSize = 1, Int rotation = 90,
                                                    Bool interpolate = true);
    // A new sprite at (0, 0) showing the gradient bitmap.
    static Ref<VxSprite> createGradientVxSprite(Int width, Int height, const std::vector<VxColor>& colors,
                                                Int chunkSize = 1, Int rotation = 90,
                                                Bool interpolate = true);
    // Draws the gradient (no larger than dest) over dest at (destX, destY), blending with what
    // dest holds. Returns dest.
    static Ref<platform::BitmapData> overlayGradientOnBitmapData(
        const Ref<platform::BitmapData>& dest, Int width, Int height, const std::vector<VxColor>& colors,
        Int destX = 0, Int destY = 0, Int chunkSize = 1, Int rotation = 90, Bool interpolate = true);
    // Stamps a gradient sprite (no larger than dest's hit box) onto dest's graphic at
    // (destX, destY). Returns dest.
    static VxSprite* overlayGradientOnVxSprite(VxSprite* dest, Int width, Int height,
                                               const std::vector<VxColor>& colors, Int destX = 0,
                                               Int destY = 0, Int chunkSize = 1, Int rotation = 90,
                                               Bool interpolate = true);
};

}  // namespace vexel
