#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/core/Types.h"
#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class BitmapData;
class DisplayObject;
class Graphics;

// A half-open rectangle of whole pixels: columns x0 .. x1 − 1, rows y0 .. y1 − 1.
struct PixelRect {
    Int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    Int width() const { return x1 - x0; }
    Int height() const { return y1 - y0; }
    PixelRect intersect(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    // A Float rectangle by the platform's rule: position and size each truncated.
    static PixelRect fromRectangle(const Rectangle& r);
    // The pixels whose centres lie inside the area (left and top edges inside, right and
    // bottom outside): the rule of clip rectangles.
    static PixelRect ofCentres(Float x0, Float y0, Float x1, Float y1);
    // The whole pixels the rectangle covers through the matrix, grown by margin on every side
    // (the bitmap and the GL renderer both cull and clip with it). A rectangle of negative or
    // NaN size, or of no width and no height (no content), covers nothing; one of zero width
    // or height only what its margin gives it (a hairline).
    static PixelRect deviceBounds(const Rectangle& r, const Matrix& m, Float margin = 0);
};

// What a display object is drawn with: the matrix to target pixels, the colour transform
// and blend mode accumulated from its ancestors, the pixels it may touch (clip rectangles
// and scroll rectangles keep the pixels whose centres they contain), and smoothing.
struct RenderState {
    Matrix matrix;
    ColorTransform colorTransform;
    BlendMode blendMode = BlendMode::NORMAL;
    PixelRect clip;
    bool smoothing = false;
};

// Draws into a BitmapData on the CPU: bitmaps through a matrix with nearest or bilinear
// sampling, vector shapes through Cairo, quad lists (solid, bitmap and shader fills),
// display-object trees by their render hooks. A shader's program does not run here: a
// shader fill shows its bitmap input with the per-quad alpha and colour transform of the
// graphics shader's attributes ("alpha", "colorMultiplier", "colorOffset", switched on by
// "hasColorTransform"), where the shader declares them. One
// renderer serves one draw call; display objects that draw themselves another way (text)
// override DisplayObject::renderToBitmap and use drawBitmap or compositeLayer.
class BitmapRenderer {
public:
    explicit BitmapRenderer(BitmapData& target) : target_(target) {}

    BitmapData& target() { return target_; }

    // The object with its own transform, colour transform, alpha, blend mode, scroll
    // rectangle and visibility applied on top of the parent's state.
    void drawChild(const DisplayObject& child, const RenderState& parent);
    void drawBitmap(const BitmapData& source, const RenderState& state);
    void drawGraphics(const Graphics& graphics, const RenderState& state);
    // Combines a premultiplied picture (width × height, row-major) whose top-left pixel
    // lands on (x, y) of the target; pixels of alpha 0 are left alone.
    void compositeLayer(const uint32_t* premultiplied, Int width, Int height, Int x, Int y,
                        const RenderState& state);

private:
    BitmapData& target_;

    // The list's vector shapes through Cairo, as one layer.
    void drawShapes(const Graphics& graphics, const RenderState& state);
    // The list's quads (DrawQuads) with the fill and blend override before each, drawn after
    // its vector shapes as the GL renderer draws them.
    void drawQuads(const Graphics& graphics, const RenderState& state);
};

}  // namespace platform
