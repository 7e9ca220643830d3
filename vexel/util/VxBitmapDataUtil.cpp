#include "vexel/util/VxBitmapDataUtil.h"

#include <algorithm>

namespace vexel {

using platform::BitmapData;
using platform::Point;
using platform::Rectangle;

Ref<BitmapData> VxBitmapDataUtil::addSpacesAndBorders(const Ref<BitmapData>& bitmap,
                                                      const Ref<VxPoint>& frameSize,
                                                      const Ref<VxPoint>& frameSpacing,
                                                      const Ref<VxPoint>& frameBorder,
                                                      const Ref<VxRect>& region) {
    Float rx = region ? region->x : 0, ry = region ? region->y : 0;
    Float rw = region ? region->width : (bitmap ? bitmap->get_width() : 0);
    Float rh = region ? region->height : (bitmap ? bitmap->get_height() : 0);
    Int spaceX = frameSpacing ? num::toInt(frameSpacing->x) : 0;
    Int spaceY = frameSpacing ? num::toInt(frameSpacing->y) : 0;
    Int borderX = frameBorder ? num::toInt(frameBorder->x) : 0;
    Int borderY = frameBorder ? num::toInt(frameBorder->y) : 0;

    // A frame size of 0 or less would divide by zero: it counts as one frame of the region.
    bool cutX = frameSize && frameSize->x > 0, cutY = frameSize && frameSize->y > 0;
    Int frameW = num::toInt(cutX ? frameSize->x : rw);
    Int frameH = num::toInt(cutY ? frameSize->y : rh);
    Int across = cutX ? num::toInt(rw / frameSize->x) : 1;
    Int down = cutY ? num::toInt(rh / frameSize->y) : 1;

    Int width = num::toInt(rw + (across - 1) * spaceX + 2 * across * borderX);
    Int height = num::toInt(rh + (down - 1) * spaceY + 2 * down * borderY);
    auto result = makeRef<BitmapData>(std::max(width, 0), std::max(height, 0), true, 0);
    if (!bitmap) return result;

    for (Int j = 0; j < down; ++j) {
        for (Int i = 0; i < across; ++i) {
            Rectangle source(rx + i * frameW, ry + j * frameH, frameW, frameH);
            Point to(i * (frameW + spaceX + 2 * borderX) + borderX,
                     j * (frameH + spaceY + 2 * borderY) + borderY);
            result->copyPixels(bitmap.get(), source, to);
        }
    }
    return copyBorderPixels(result, frameW, frameH, spaceX, spaceY, borderX, borderY, across, down);
}

Ref<BitmapData> VxBitmapDataUtil::copyBorderPixels(const Ref<BitmapData>& bitmap, Int frameWidth,
                                                   Int frameHeight, Int spaceX, Int spaceY, Int borderX,
                                                   Int borderY, Int horizontalFrames, Int verticalFrames) {
    if (!bitmap || frameWidth <= 0 || frameHeight <= 0) return bitmap;
    const Int cellW = frameWidth + spaceX + 2 * borderX;
    const Int cellH = frameHeight + spaceY + 2 * borderY;
    for (Int j = 0; j < verticalFrames; ++j) {
        for (Int i = 0; i < horizontalFrames; ++i) {
            const Int left = i * cellW + borderX, top = j * cellH + borderY;
            // Columns first, then whole rows including the new columns, so the corners are
            // filled from the corner pixels.
            for (Int b = 1; b <= borderX; ++b) {
                bitmap->copyPixels(bitmap.get(), Rectangle(left, top, 1, frameHeight), Point(left - b, top));
                bitmap->copyPixels(bitmap.get(), Rectangle(left + frameWidth - 1, top, 1, frameHeight),
                                   Point(left + frameWidth - 1 + b, top));
            }
            const Int rowX = left - borderX, rowW = frameWidth + 2 * borderX;
            for (Int b = 1; b <= borderY; ++b) {
                bitmap->copyPixels(bitmap.get(), Rectangle(rowX, top, rowW, 1), Point(rowX, top - b));
                bitmap->copyPixels(bitmap.get(), Rectangle(rowX, top + frameHeight - 1, rowW, 1),
                                   Point(rowX, top + frameHeight - 1 + b));
            }
        }
    }
    return bitmap;
}

}  // namespace vexel
