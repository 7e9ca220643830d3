#pragma once

#include "platform/core/Types.h"

namespace platform {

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
};

}  // namespace platform
