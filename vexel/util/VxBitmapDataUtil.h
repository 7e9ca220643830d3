#pragma once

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
};

}  // namespace vexel
