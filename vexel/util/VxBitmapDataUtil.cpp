/*
 * Blends, compares, recolours and lays out bitmaps, reading single pixels or using the platform's
 * copy and draw calls. merge, replaceColor and copyBorderPixels change a bitmap passed to them,
 * while the other methods put their output in a new one. addSpacesAndBorders places sprite-sheet
 * frames in spaced cells and then hands the sheet to copyBorderPixels, so both must compute the
 * same cell layout.
 */
#include "vexel/util/VxBitmapDataUtil.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vexel/math/VxMatrix.h"

namespace vexel {

using platform::BitmapData;
using platform::Point;
using platform::Rectangle;

// Clips the area to copy, then mixes each source pixel into dest channel by channel, each channel
// with its own multiplier. The clipping is done in the caller's rect and point, so both may hold
// different values afterwards; pass copies if they are needed again.
void VxBitmapDataUtil::merge(const Ref<BitmapData>& source, Rectangle& rect, const Ref<BitmapData>& dest,
                             Point& point, Int redMultiplier, Int greenMultiplier, Int blueMultiplier,
                             Int alphaMultiplier) {
    if (!source || !dest) return;
    const Float sw = source->get_width(), sh = source->get_height();
    const Float dw = dest->get_width(), dh = dest->get_height();
    if (point.x >= dw || point.y >= dh || rect.x >= sw || rect.y >= sh || rect.x + rect.width <= 0 ||
        rect.y + rect.height <= 0)
        return;

    // Cutting an edge off one side moves the other side by the same amount, which can break a
    // bound already checked, so the clipping repeats until all of them hold. With rect.x -3, width
    // 10 and point.x 2, the result is rect.x 0, width 7 and point.x 5. With rect.x 0, width 10 and
    // point.x -4, it is rect.x 4, width 6 and point.x 0.
    while (rect.x + rect.width > sw || rect.y + rect.height > sh || rect.x < 0 || rect.y < 0 || point.x < 0 ||
           point.y < 0) {
        if (rect.x + rect.width > sw) rect.width = sw - rect.x;
        if (rect.y + rect.height > sh) rect.height = sh - rect.y;
        if (rect.x < 0) {
            point.x -= rect.x;
            rect.width += rect.x;
            rect.x = 0;
        }
        if (rect.y < 0) {
            point.y -= rect.y;
            rect.height += rect.y;
            rect.y = 0;
        }
        if (point.x >= dw || point.y >= dh) return;
        if (point.x < 0) {
            rect.x -= point.x;
            rect.width += point.x;
            point.x = 0;
        }
        if (point.y < 0) {
            rect.y -= point.y;
            rect.height += point.y;
            point.y = 0;
        }
    }
    // An area lying wholly left of or above the destination ends up here, its size used up by the
    // clipping.
    if (rect.width <= 0 || rect.height <= 0) return;

    // Rounds halves up: 2.5 becomes 3 and 2.4 becomes 2.
    const Int x = num::floorInt(rect.x + 0.5), y = num::floorInt(rect.y + 0.5);
    const Int w = num::floorInt(rect.width + 0.5), h = num::floorInt(rect.height + 0.5);
    const Int px = num::floorInt(point.x + 0.5), py = num::floorInt(point.y + 0.5);
    // The clamp keeps a mixed value within its byte; a larger one would spill into the
    // neighbouring channel when shifted back.
    auto channel = [](uint32_t s, uint32_t d, Int shift, Int m) {
        Int v = mergeColorComponent(Int((s >> shift) & 0xFF), Int((d >> shift) & 0xFF), m);
        return uint32_t(std::clamp(v, 0, 255)) << shift;
    };
    for (Int i = 0; i < w; ++i) {
        for (Int j = 0; j < h; ++j) {
            const uint32_t s = source->getPixel32(x + i, y + j);
            const uint32_t d = dest->getPixel32(px + i, py + j);
            dest->setPixel32(px + i, py + j,
                             channel(s, d, 24, alphaMultiplier) | channel(s, d, 16, redMultiplier) |
                                 channel(s, d, 8, greenMultiplier) | channel(s, d, 0, blueMultiplier));
        }
    }
}

// Gives 0 for equal content, a COMPARE_ code when a bitmap is missing or the sizes differ, and
// otherwise a bitmap showing the differences.
VxBitmapDataUtil::CompareResult VxBitmapDataUtil::compare(const Ref<BitmapData>& bitmap1,
                                                          const Ref<BitmapData>& bitmap2) {
    // Two null bitmaps count as equal here, so the checks below meet at most one null.
    if (bitmap1 == bitmap2) return 0;
    if (!bitmap1) return COMPARE_FIRST_MISSING;
    if (!bitmap2) return COMPARE_SECOND_MISSING;
    if (bitmap1->get_width() != bitmap2->get_width()) return COMPARE_WIDTHS_DIFFER;
    if (bitmap1->get_height() != bitmap2->get_height()) return COMPARE_HEIGHTS_DIFFER;
    const Int w = bitmap1->get_width(), h = bitmap1->get_height();
    // Starts fully transparent, so pixels that match need no write.
    auto diff = makeRef<BitmapData>(w, h, true, 0);
    Bool differs = false;
    auto part = [](uint32_t c, Int shift) { return Int((c >> shift) & 0xFF); };
    for (Int i = 0; i < w; ++i) {
        for (Int j = 0; j < h; ++j) {
            const uint32_t a = bitmap1->getPixel32(i, j), b = bitmap2->getPixel32(i, j);
            if (a == b) continue;
            differs = true;
            // A colour difference takes precedence: the pixel is written opaque, and an alpha
            // difference at the same place is not recorded. Only when the colours match does the
            // alpha difference show, as the alpha of a white pixel.
            if ((a & 0xFFFFFFu) != (b & 0xFFFFFFu)) {
                diff->setPixel32(i, j,
                                 0xFF000000u | uint32_t(getDiff(part(a, 16), part(b, 16))) << 16 |
                                     uint32_t(getDiff(part(a, 8), part(b, 8))) << 8 |
                                     uint32_t(getDiff(part(a, 0), part(b, 0))));
            } else {
                diff->setPixel32(i, j, 0xFFFFFFu | uint32_t(getDiff(part(a, 24), part(b, 24))) << 24);
            }
        }
    }
    if (!differs) return 0;
    return diff;
}

// Each frame gets a cell as wide as the frame, two borders and one spacing; the last cell has no
// spacing after it. A 64 by 32 region with 32 by 32 frames, spacing 2 and border 1 gives 2 frames
// across and 1 down. The sheet is 64 + 2 + 4 = 70 wide and 32 + 0 + 2 = 34 high, and the second
// frame starts at x 36 + 1 = 37.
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
    // Only whole frames are counted, but the sheet's width is still based on the whole region.
    // With a region 70 wide and frames of 32, two frames are copied and the 6 columns left over
    // stay transparent at the right.
    Int across = cutX ? num::toInt(rw / frameSize->x) : 1;
    Int down = cutY ? num::toInt(rh / frameSize->y) : 1;

    Int width = num::toInt(rw + (across - 1) * spaceX + 2 * across * borderX);
    Int height = num::toInt(rh + (down - 1) * spaceY + 2 * down * borderY);
    // The sums can fall below zero: a region 1 wide with frames of 32 has no whole frame, so a
    // spacing of 4 is subtracted and gives -3.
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

// Repeats the outermost pixels of each frame into the border around it, in place, and returns the
// same bitmap. The frames must already lie borderX and borderY inside their cells.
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
                // Each pass reads the frame's own edge column, which no pass overwrites, so source
                // and target never overlap although both are the same bitmap. For a frame 32 wide
                // at left 37, b = 1 fills columns 36 and 69.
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

// Draws the brush at evenly spaced angles into a grid of square cells, row by row from angle 0.
// The grid is near square: 16 rotations give 4 by 4 cells and steps of 22.5 degrees.
Ref<BitmapData> VxBitmapDataUtil::generateRotations(const Ref<BitmapData>& brush, Int rotations,
                                                    Bool antialiasing, Bool autoBuffer) {
    if (!brush) return nullptr;
    // At least one rotation keeps the divisions by rows and by rotations valid.
    rotations = std::max(rotations, 1);
    Int cell = std::max(brush->get_width(), brush->get_height());
    // Half as much again is more than a square's diagonal, about 1.414 sides, so turned corners
    // stay in their cell: a 20 pixel brush gets a cell of 30 for a diagonal of about 28.3.
    if (autoBuffer) cell = num::toInt(cell * 1.5);
    const Int rows = num::toInt(std::sqrt(static_cast<Float>(rotations)));
    // Rounding up can leave more cells than rotations. Ten rotations give 3 rows of 4, and the
    // last two cells, at 360 and 396 degrees, repeat the first two.
    const Int columns = num::toInt(std::ceil(static_cast<Float>(rotations) / rows));
    auto result = makeRef<BitmapData>(columns * cell, rows * cell, true, 0);
    const Float step = 360.0 / rotations;
    Float angle = 0;
    for (Int r = 0; r < rows; ++r) {
        for (Int c = 0; c < columns; ++c) {
            // The matrix is kept between passes, so it is reset first. The order matters: the
            // brush's centre moves to the origin, the rotation turns it about that point, and the
            // last step carries it to the centre of its cell.
            matrix.identity();
            matrix.translate(-(brush->get_width() / 2), -(brush->get_height() / 2));
            matrix.rotate(angle * std::numbers::pi / 180);
            matrix.translate(cell / 2 + c * cell, cell / 2 + r * cell);
            result->draw(brush, &matrix, nullptr, platform::BlendMode::NORMAL, nullptr, antialiasing);
            angle += step;
        }
    }
    return result;
}

// Replaces pixels whose whole 32-bit value, alpha included, equals color. With fetchPositions the
// result is a list even when nothing matched or the bitmap is null.
std::optional<std::vector<Ref<VxPoint>>> VxBitmapDataUtil::replaceColor(const Ref<BitmapData>& bitmap,
                                                                        uint32_t color, uint32_t newColor,
                                                                        Bool fetchPositions,
                                                                        const Ref<VxRect>& area) {
    std::optional<std::vector<Ref<VxPoint>>> result;
    if (fetchPositions) result.emplace();
    if (!bitmap) return result;
    Int x0 = 0, y0 = 0, w = bitmap->get_width(), h = bitmap->get_height();
    if (area) {
        x0 = num::toInt(area->x);
        y0 = num::toInt(area->y);
        w = std::min(num::toInt(area->width), bitmap->get_width());
        h = std::min(num::toInt(area->height), bitmap->get_height());
    }
    const Int x1 = std::min(x0 + w, bitmap->get_width()), y1 = std::min(y0 + h, bitmap->get_height());
    Bool changed = false;
    // Parts of the area outside the bitmap are skipped: x0 -3 with w 10 covers columns 0 to 6 of a
    // bitmap at least that wide.
    for (Int y = std::max(y0, 0); y < y1; ++y) {
        for (Int x = std::max(x0, 0); x < x1; ++x) {
            if (bitmap->getPixel32(x, y) != color) continue;
            bitmap->setPixel32(x, y, newColor);
            changed = true;
            // Positions are counted from the bitmap's corner, not the area's, and come row by row.
            if (fetchPositions) result->push_back(VxPoint::get(x, y));
        }
    }
    // Without fetchPositions, an empty list tells the caller that something was replaced and no
    // list that nothing was.
    if (changed && !result) result.emplace();
    return result;
}

}  // namespace vexel
