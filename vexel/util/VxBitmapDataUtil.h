#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "vexel/VxTypes.h"
#include "vexel/math/VxMatrix.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"

namespace vexel {

// Bitmap helpers of the engine.
class VxBitmapDataUtil {
public:
    // The outcome of compare: an Int code, or the bitmap of the differences.
    using CompareResult = std::variant<Int, Ref<platform::BitmapData>>;
    // Codes of compare besides 0 (no difference).
    static constexpr Int COMPARE_FIRST_MISSING = -1;
    static constexpr Int COMPARE_SECOND_MISSING = -2;
    static constexpr Int COMPARE_WIDTHS_DIFFER = -3;
    static constexpr Int COMPARE_HEIGHTS_DIFFER = -4;

    // The transform that generateRotations reuses.
    static inline VxMatrix matrix;

    // Blends sourceRect of source into destination at destPoint, each channel weighted by its
    // multiplier out of 256 (256 copies the source, 0 keeps the destination). The rectangle
    // and the point are clipped in place to both bitmaps first.
    static void merge(const Ref<platform::BitmapData>& sourceBitmapData, platform::Rectangle& sourceRect,
                      const Ref<platform::BitmapData>& destBitmapData, platform::Point& destPoint,
                      Int redMultiplier, Int greenMultiplier, Int blueMultiplier, Int alphaMultiplier);
    // (source × multiplier + dest × (256 − multiplier)) / 256, truncated.
    static Int mergeColorComponent(Int colorChannelSource, Int colorChannelDest, Int multiplier) {
        return (colorChannelSource * multiplier + colorChannelDest * (256 - multiplier)) / 256;
    }
    // 0 for the same bitmap or equal pixels; COMPARE_WIDTHS_DIFFER or COMPARE_HEIGHTS_DIFFER
    // (width tested first); a missing bitmap gives COMPARE_FIRST_MISSING or
    // COMPARE_SECOND_MISSING. Otherwise a new bitmap of the differences: an opaque pixel of
    // the per-channel getDiff where the colours differ, white with the getDiff of the alphas
    // where only alpha differs, 0 elsewhere.
    static CompareResult compare(const Ref<platform::BitmapData>& bitmap1,
                                 const Ref<platform::BitmapData>& bitmap2);
    // a − b, plus 256 when negative.
    static Int getDiff(Int value1, Int value2) {
        Int diff = value1 - value2;
        return diff < 0 ? diff + 256 : diff;
    }
    // Bytes of the pixels: width × height × 4.
    static Float getMemorySize(const Ref<platform::BitmapData>& bitmap) {
        return bitmap ? static_cast<Float>(bitmap->get_width()) * bitmap->get_height() * 4 : 0;
    }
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
