#pragma once

#include <optional>
#include <vector>

#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"

namespace vexel {

// Bitmap helpers of the engine.
class VxBitmapDataUtil {
public:
    // A new transparent bitmap holding the region (the whole bitmap when null) cut into
    // frames of frameSize (one frame when null), with frameSpacing pixels between the cells
    // and each frame's edge pixels repeated frameBorder pixels outwards. Spacing and border
    // are truncated to whole pixels; null counts as 0. The source is not changed.
    static Ref<platform::BitmapData> addSpacesAndBorders(const Ref<platform::BitmapData>& bitmap,
                                                         const Ref<VxPoint>& frameSize = nullptr,
                                                         const Ref<VxPoint>& frameSpacing = nullptr,
                                                         const Ref<VxPoint>& frameBorder = nullptr,
                                                         const Ref<VxRect>& region = nullptr);
    // Fills the border around each of the horizontalFrames × verticalFrames cells (laid out
    // with that spacing and border) by repeating the frame's outermost rows and columns.
    static Ref<platform::BitmapData> copyBorderPixels(const Ref<platform::BitmapData>& bitmap, Int frameWidth,
                                                      Int frameHeight, Int spaceX, Int spaceY, Int borderX,
                                                      Int borderY, Int horizontalFrames, Int verticalFrames);
    // A new transparent sheet of the brush turned in steps of 360 / rotations degrees, one
    // turn per square cell as wide as the brush's larger side (times 1.5 with autoBuffer),
    // row by row in trunc(sqrt(rotations)) rows; every cell of the grid is drawn. Fewer than
    // one rotation gives one cell.
    static Ref<platform::BitmapData> generateRotations(const Ref<platform::BitmapData>& brush,
                                                       Int rotations = 16, Bool antialiasing = false,
                                                       Bool autoBuffer = false);
    // Sets every pixel exactly equal to color (all 32 bits) to newColor, inside area (the
    // whole bitmap when null). None when nothing changed; otherwise the replaced positions
    // (pool points) when asked for, else an empty list.
    static std::optional<std::vector<Ref<VxPoint>>> replaceColor(const Ref<platform::BitmapData>& bitmap,
                                                                 uint32_t color, uint32_t newColor,
                                                                 Bool fetchPositions = false,
                                                                 const Ref<VxRect>& area = nullptr);
};

}  // namespace vexel
