#pragma once

#include <span>

#include "platform/core/Types.h"
#include "platform/geom/Point.h"

namespace platform {

class BitmapData;
class BitmapRenderer;
class TextLayout;
struct RenderState;

// Composites laid-out text into a bitmap. Source-over drawing through a matrix that only
// translates (fractions included: the usual case) stamps cached glyph coverage straight
// into the pixels at sub-pixel precision. Other matrices and blend modes draw the text
// into a layer first: the part of the field that lands in the target is drawn
// untransformed, then resampled (bilinear with smoothing, else nearest). The text is
// clipped to the field's box.
class TextRenderer {
public:
    struct Field {
        Float width = 0;
        Float height = 0;
        Float scrollH = 0;  // pixels scrolled to the left
    };

    static void draw(const TextLayout& layout, const Field& field, BitmapRenderer& renderer,
                     const RenderState& state);
    // Draws the text with its field origin at each point of the target, in order, as that
    // many source-over draws through translations would. Text of one colour is stamped
    // once per sub-pixel position and its copies summed as coverage before they are drawn:
    // over transparent pixels (a border under a text) that is the same picture.
    static void drawCopies(const TextLayout& layout, const Field& field, BitmapData& target,
                           std::span<const Point> at);
};

}  // namespace platform
