/*
 * Draws bitmaps, vector command lists and quad lists on the CPU into a target bitmap's straight
 * ARGB pixels. The BitmapData::draw overloads build a RenderState (matrix, clip, colour transform,
 * blend mode, smoothing) and hand it either to drawBitmap or to the display object, while
 * drawChild derives a child's state from its parent's. drawGraphics sends shapes through Painter
 * and Cairo into a premultiplied scratch layer that compositeLayer blends in, and sends quads to
 * drawQuads, which samples per target pixel. Target pixels are written through PixelWriter, and
 * changed() follows the writes. The scratch layer, the texture cache and Painter's path lists are
 * static, so two shape draws must not overlap.
 */
#include "platform/display/BitmapRenderer.h"

#include <cairo.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Num.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelMath.h"
#include "platform/display/Shader.h"
#include "platform/display/VertexQuad.h"

namespace platform {

namespace {

// Joins a set of lambdas into one visitor for std::visit. Where a set ends with a generic const
// auto& lambda, that one takes the command kinds not named before it, because an exact
// non-template match is preferred.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// [SECTION] Pixel writing

// Writes drawn pixels into the target with the blend mode.
struct PixelWriter {
    BlendMode mode;
    // LAYER and SHADER are written like NORMAL, by plain source-over; the remaining modes go
    // through pixel::composite.
    bool normal;
    bool opaque;
    PixelWriter(BlendMode m, bool targetTransparent)
        : mode(m),
          normal(m == BlendMode::NORMAL || m == BlendMode::LAYER || m == BlendMode::SHADER),
          opaque(!targetTransparent) {}
    // c is straight, not premultiplied, ARGB, so callers holding premultiplied pixels must convert
    // them first.
    void put(uint32_t& d, uint32_t c) const {
        uint32_t r = normal ? pixel::sourceOver(c, d) : pixel::composite(mode, c, d);
        // A target without transparency keeps alpha 255 in what is written here, whatever the
        // blend produced.
        d = opaque ? (r | 0xFF000000u) : r;
    }
};

// Must be tested before Matrix::invert is relied on. A scale of 0 gives a determinant of 0, and a
// NaN or infinite entry gives one that is not finite; callers then draw nothing.
bool invertible(const Matrix& m) {
    Float det = m.a * m.d - m.b * m.c;
    return std::isfinite(det) && det != 0 && std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Bilinear sample at (u, v) of an unpremultiplied picture, interpolated premultiplied;
// edges are extended.
uint32_t sampleBilinear(const uint32_t* src, Int w, Int h, Float u, Float v) {
    // Texel centres lie at half coordinates, hence the shift by 0.5. With u = 2.5, fu is 2.0 and
    // texel 2 is taken alone; with u = 3.0, fu is 2.5 and texels 2 and 3 get half each.
    Float fu = u - 0.5, fv = v - 0.5;
    Float flx = std::floor(fu), fly = std::floor(fv);
    Int x0 = num::toInt(flx), y0 = num::toInt(fly);
    // Weights are in 256ths and run from 0 to 256 inclusive: a fraction of 0.999 rounds to 256,
    // which takes the far texel whole.
    uint32_t fx = uint32_t(num::toInt((fu - flx) * 256 + 0.5));
    uint32_t fy = uint32_t(num::toInt((fv - fly) * 256 + 0.5));
    // The far neighbour is derived from x0 before x0 itself is clamped. At u = 0.2, x0 is -1 and
    // x1 is 0, so both end on column 0; clamping x0 first would make x1 column 1 and mix in the
    // wrong texel.
    Int x1 = std::clamp(x0 + 1, 0, w - 1), y1 = std::clamp(y0 + 1, 0, h - 1);
    x0 = std::clamp(x0, 0, w - 1);
    y0 = std::clamp(y0, 0, h - 1);
    uint32_t p00 = src[size_t(y0) * w + x0], p01 = src[size_t(y0) * w + x1];
    uint32_t p10 = src[size_t(y1) * w + x0], p11 = src[size_t(y1) * w + x1];
    // Opaque neighbours need no premultiplying.
    const bool opaque = (p00 & p01 & p10 & p11) >> 24 == 0xFF;
    // Mixing premultiplied values keeps the colour of a transparent texel from bleeding into its
    // visible neighbours.
    if (!opaque) {
        p00 = pixel::premultiply(p00);
        p01 = pixel::premultiply(p01);
        p10 = pixel::premultiply(p10);
        p11 = pixel::premultiply(p11);
    }
    uint32_t out = 0;
    // Handles the four 8-bit channels one by one. The weights sum to 256 across and 256 down, so a
    // channel's sum is at most 255 * 65536 and fits 32 bits; 32768 is half of the divisor and
    // rounds to nearest.
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t top = ((p00 >> shift) & 0xFF) * (256 - fx) + ((p01 >> shift) & 0xFF) * fx;
        uint32_t bottom = ((p10 >> shift) & 0xFF) * (256 - fx) + ((p11 >> shift) & 0xFF) * fx;
        uint32_t c = (top * (256 - fy) + bottom * fy + 32768) >> 16;
        out |= std::min(c, 255u) << shift;
    }
    // Premultiplied channels can exceed alpha by rounding; unpremultiply clamps them.
    return opaque ? out : pixel::unpremultiply(out);
}

// [SECTION] Scratch storage (main thread only)

std::vector<uint32_t>& layerScratch() {
    // Static so that the memory is kept from one draw to the next. The reference is to the same
    // vector on each call, so its contents last just until the next drawShapes.
    static std::vector<uint32_t> pixels;
    return pixels;
}

// The premultiplied copy of the last bitmap used as a fill.
struct TextureCache {
    WeakRef<BitmapData> bitmap;
    // Compared with the bitmap's version, so that a bitmap whose version has moved on is converted
    // again.
    uint64_t version = 0;
    std::vector<uint32_t> pixels;
};

// One slot: the copy is reused while bitmap and version both match, otherwise it is rebuilt in
// place. The returned vector is therefore overwritten by a call for another bitmap, and a Cairo
// surface wrapped around it must be finished with before then.
const std::vector<uint32_t>& premultipliedTexture(const BitmapData& b) {
    static TextureCache cache;
    if (cache.bitmap.get() == &b && cache.version == b.get_version()) return cache.pixels;
    cache.bitmap.reset(const_cast<BitmapData*>(&b));
    cache.version = b.get_version();
    const size_t n = size_t(b.get_width()) * b.get_height();
    cache.pixels.resize(n);
    const uint32_t* src = b.data();
    for (size_t i = 0; i < n; ++i) cache.pixels[i] = pixel::premultiply(src[i]);
    return cache.pixels;
}

// [SECTION] Vector shapes through Cairo

struct Segment {
    // MOVE and LINE use (x1, y1) as their end point. CURVE uses the first two points as controls
    // and (x3, y3) as its end, and CLOSE uses no coordinates.
    enum Kind : uint8_t { MOVE, LINE, CURVE, CLOSE } kind;
    Float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

// Replaces the context's path with the segments in the half-open range [begin, end). Coordinates
// are local and pass through the context's matrix as they are added.
void emit(cairo_t* cr, const std::vector<Segment>& segs, size_t begin, size_t end) {
    cairo_new_path(cr);
    for (size_t i = begin; i < end; ++i) {
        const Segment& s = segs[i];
        switch (s.kind) {
            case Segment::MOVE: cairo_move_to(cr, s.x1, s.y1); break;
            case Segment::LINE: cairo_line_to(cr, s.x1, s.y1); break;
            case Segment::CURVE: cairo_curve_to(cr, s.x1, s.y1, s.x2, s.y2, s.x3, s.y3); break;
            case Segment::CLOSE: cairo_close_path(cr); break;
        }
    }
}

// A non-empty range is not enough to paint, because beginFill, flush and startRun seed their lists
// with a MOVE at the pen. A LINE or CURVE has to be present.
bool drawsSomething(const std::vector<Segment>& segs, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i)
        if (segs[i].kind == Segment::LINE || segs[i].kind == Segment::CURVE) return true;
    return false;
}

constexpr Float kKappa = 0.5522847498307936;  // cubic approximation of a quarter circle
// Half the length of a gradient in its own space: a linear one runs from -819.2 to 819.2 along x,
// a radial one has this radius. The fill's matrix brings it to size; a horizontal scale of 100 /
// 1638.4, about 0.061, gives a ramp 100 units wide.
constexpr Float kGradientHalf = 819.2;

// Both conversions work on one channel in 0..1 and undo each other, which lets gradient() mix in
// linear light and hand sRGB values to Cairo.
Float srgbToLinear(Float c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
Float linearToSrgb(Float c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// Cairo takes the entries in the order a, b, c, d, tx, ty, with x' = a*x + c*y + tx and y' = b*x +
// d*y + ty, the same convention the pixel loops below use.
cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return cm;
}

// Replays a command list onto a Cairo context whose matrix maps local space to the layer.
class Painter {
public:
    // The lists are static, so what an earlier painter left must be cleared, and two painters must
    // not be at work together. Clearing keeps their capacity.
    Painter(cairo_t* cr, const Graphics& g) : cr_(cr), g_(g) {
        fillPath_.clear();
        strokeSegs_.clear();
        strokes_.clear();
    }

    // Style commands set fill_ and line_, path commands append segments, and flush() paints what
    // has gathered. fill_ and line_ point into the command list, so the list must not change while
    // this runs.
    void run() {
        for (const GraphicsCommand& c : g_.commands()) {
            std::visit(Overloaded{
                           [&](const gfx::BeginFill&) { beginFill(&c); },
                           [&](const gfx::BeginGradientFill&) { beginFill(&c); },
                           [&](const gfx::BeginBitmapFill&) { beginFill(&c); },
                           [&](const gfx::EndFill&) {
                               // The order matters: flush() needs fill_ to paint the pending path
                               // and seeds the list again afterwards, so the fill is dropped and
                               // the list cleared after it.
                               flush();
                               fill_ = nullptr;
                               fillPath_.clear();
                           },
                           [&](const gfx::LineStyle& s) { lineStyle(s); },
                           [&](const gfx::MoveTo& m) { moveTo(m.x, m.y); },
                           [&](const gfx::LineTo& l) { lineTo(l.x, l.y); },
                           [&](const gfx::CurveTo& q) {
                               // The quadratic as a cubic.
                               Float c1x = penX_ + 2.0 / 3 * (q.controlX - penX_);
                               // Each control point lies two thirds of the way from its end point
                               // to the quadratic's control. Pen (0, 0), control (30, 60) and
                               // anchor (60, 0) give (20, 40) and (40, 40), which traces the same
                               // curve.
                               Float c1y = penY_ + 2.0 / 3 * (q.controlY - penY_);
                               Float c2x = q.anchorX + 2.0 / 3 * (q.controlX - q.anchorX);
                               Float c2y = q.anchorY + 2.0 / 3 * (q.controlY - q.anchorY);
                               curveTo(c1x, c1y, c2x, c2y, q.anchorX, q.anchorY);
                           },
                           [&](const gfx::DrawRect& r) {
                               // The outline is a subpath of its own, and shapeClose leaves the
                               // pen at the rectangle's origin, where a following lineTo starts.
                               shapeStart(r.x, r.y);
                               lineTo(r.x + r.width, r.y);
                               lineTo(r.x + r.width, r.y + r.height);
                               lineTo(r.x, r.y + r.height);
                               shapeClose(r.x, r.y);
                           },
                           [&](const gfx::DrawRoundRect& r) {
                               // The ellipse sizes are full diameters, so 20 by 10 gives corner
                               // radii of 10 and 5. The sign is dropped.
                               Float rx = std::fabs(r.ellipseWidth) / 2, ry = std::fabs(r.ellipseHeight) / 2;
                               roundRect(r.x, r.y, r.width, r.height, rx, ry, rx, ry, rx, ry, rx, ry);
                           },
                           [&](const gfx::DrawRoundRectComplex& r) {
                               roundRect(r.x, r.y, r.width, r.height, r.topLeft, r.topLeft, r.topRight,
                                         r.topRight, r.bottomRight, r.bottomRight, r.bottomLeft,
                                         r.bottomLeft);
                           },
                           [&](const gfx::DrawCircle& e) {
                               Float r = std::fabs(e.radius);
                               ellipse(e.x, e.y, r, r);
                           },
                           [&](const gfx::DrawEllipse& e) {
                               // The centre uses the signed size and the radii its magnitude, so x
                               // = 100 with width -40 is centred on 80 with radius 20 and spans 60
                               // to 100.
                               ellipse(e.x + e.width / 2, e.y + e.height / 2, std::fabs(e.width) / 2,
                                       std::fabs(e.height) / 2);
                           },
                           [&](const gfx::DrawTriangles& t) { triangles(t); },
                           // Quads of a shader fill are drawn by BitmapRenderer::drawQuads;
                           // shapes after it are not filled with an earlier fill.
                           [&](const gfx::BeginShaderFill&) {
                               flush();
                               fill_ = nullptr;
                               fillPath_.clear();
                           },
                           // Kinds this renderer does not draw here.
                           [](const auto&) {},
                       },
                       c);
        }
        // Paints what is still pending when the list ends without an EndFill.
        flush();
    }

private:
    // A stretch of strokeSegs_ drawn with one line style. It is held as indices, not pointers,
    // because the vector may reallocate while later runs are appended.
    struct StrokeRun {
        const gfx::LineStyle* style;
        size_t begin, end;
    };

    cairo_t* cr_;
    const Graphics& g_;
    // Null when there is no fill; otherwise the command that began it, which paintFill visits for
    // its kind.
    const GraphicsCommand* fill_ = nullptr;
    // Null when no line is drawn, which includes a style with NaN thickness.
    const gfx::LineStyle* line_ = nullptr;
    // The current point in local coordinates. It moves even with no fill or line set, so that a
    // style begun later starts from the right place.
    Float penX_ = 0, penY_ = 0;
    // Index in strokeSegs_ of the first segment of the run still open.
    size_t runBegin_ = 0;
    // Reused by every draw.
    static inline std::vector<Segment> fillPath_;
    // The runs lie back to back here, and strokes_ holds the ranges of the finished ones until
    // flush() draws them.
    static inline std::vector<Segment> strokeSegs_;
    static inline std::vector<StrokeRun> strokes_;

    // The same outline serves both fill and stroke, so a segment goes into each list that has a
    // style set. With neither, it is dropped.
    void add(Segment s) {
        if (fill_) fillPath_.push_back(s);
        if (line_) strokeSegs_.push_back(s);
    }
    void moveTo(Float x, Float y) {
        add({Segment::MOVE, x, y});
        penX_ = x;
        penY_ = y;
    }
    void lineTo(Float x, Float y) {
        add({Segment::LINE, x, y});
        penX_ = x;
        penY_ = y;
    }
    void curveTo(Float x1, Float y1, Float x2, Float y2, Float x3, Float y3) {
        add({Segment::CURVE, x1, y1, x2, y2, x3, y3});
        penX_ = x3;
        penY_ = y3;
    }
    void shapeStart(Float x, Float y) { moveTo(x, y); }
    // Closes a shape and leaves the pen at (x, y).
    void shapeClose(Float x, Float y) {
        // The point passed in is the one the shape started from. Cairo's current point returns
        // there after a close as well, so the pen and Cairo agree on where a following line
        // begins.
        add({Segment::CLOSE});
        penX_ = x;
        penY_ = y;
    }
    // A quarter ellipse from the pen to (ex, ey) around the sharp corner (cx, cy).
    void corner(Float cx, Float cy, Float ex, Float ey) {
        // Each control point lies kKappa of the way from its end to the sharp corner. From (10, 0)
        // around (10, 10) to (0, 10) the controls are about (10, 5.52) and (5.52, 10), a quarter
        // circle of radius 10.
        curveTo(penX_ + kKappa * (cx - penX_), penY_ + kKappa * (cy - penY_), ex + kKappa * (cx - ex),
                ey + kKappa * (cy - ey), ex, ey);
    }
    // Starts at the rightmost point and goes round in four quarters. Each corner() begins where
    // the previous one left the pen, so their order cannot be changed.
    void ellipse(Float cx, Float cy, Float rx, Float ry) {
        moveTo(cx + rx, cy);
        corner(cx + rx, cy + ry, cx, cy + ry);
        corner(cx - rx, cy + ry, cx - rx, cy);
        corner(cx - rx, cy - ry, cx, cy - ry);
        corner(cx + rx, cy - ry, cx + rx, cy);
        shapeClose(cx + rx, cy);
    }
    // Corner radii clockwise from the top left, each (x, y); clamped to half the size.
    void roundRect(Float x, Float y, Float w, Float h, Float tlx, Float tly, Float trx, Float try_, Float brx,
                   Float bry, Float blx, Float bly) {
        // A negative size is turned into the same rectangle measured from its other edge: x = 50
        // with w = -20 becomes x = 30 with w = 20. The clamps below need this, since std::clamp is
        // undefined when its upper bound is under its lower one.
        if (w < 0) {
            x += w;
            w = -w;
        }
        if (h < 0) {
            y += h;
            h = -h;
        }
        // NaN is replaced first because std::clamp would pass it through. Half the side as the
        // limit keeps neighbouring corners from overlapping: a radius of 80 on a width of 100
        // becomes 50.
        auto cx = [&](Float r) { return std::clamp(std::isnan(r) ? 0.0 : r, 0.0, w / 2); };
        auto cy = [&](Float r) { return std::clamp(std::isnan(r) ? 0.0 : r, 0.0, h / 2); };
        tlx = cx(tlx), trx = cx(trx), brx = cx(brx), blx = cx(blx);
        tly = cy(tly), try_ = cy(try_), bry = cy(bry), bly = cy(bly);
        // The outline starts just after the top left corner and runs clockwise, which makes that
        // corner the last one drawn before the close.
        moveTo(x + tlx, y);
        lineTo(x + w - trx, y);
        if (trx > 0 && try_ > 0) corner(x + w, y, x + w, y + try_);
        lineTo(x + w, y + h - bry);
        if (brx > 0 && bry > 0) corner(x + w, y + h, x + w - brx, y + h);
        lineTo(x + blx, y + h);
        if (blx > 0 && bly > 0) corner(x, y + h, x, y + h - bly);
        lineTo(x, y + tly);
        if (tlx > 0 && tly > 0) corner(x, y, x + tlx, y);
        shapeClose(x + tlx, y);
    }

    // What came before is painted with the earlier fill before fill_ changes. The seeded MOVE lets
    // a lineTo that follows without a moveTo start at the pen.
    void beginFill(const GraphicsCommand* c) {
        flush();
        fill_ = c;
        fillPath_.clear();
        fillPath_.push_back({Segment::MOVE, penX_, penY_});
    }

    // Closes the open run under the old style before switching, so lines already given keep their
    // look. The fill path is left alone, which lets one fill go on across changes of line style.
    void lineStyle(const gfx::LineStyle& s) {
        endRun();
        line_ = std::isnan(s.thickness) ? nullptr : &s;
        startRun();
    }
    void startRun() {
        runBegin_ = strokeSegs_.size();
        if (line_) strokeSegs_.push_back({Segment::MOVE, penX_, penY_});
    }
    // Records the open run if it has something to draw. Segments of a run that draws nothing stay
    // in strokeSegs_ outside any range until flush() clears it.
    void endRun() {
        if (line_ && drawsSomething(strokeSegs_, runBegin_, strokeSegs_.size()))
            strokes_.push_back({line_, runBegin_, strokeSegs_.size()});
        runBegin_ = strokeSegs_.size();
    }

    // Fills the pending path, then strokes the pending lines over it.
    void flush() {
        if (fill_ && drawsSomething(fillPath_, 0, fillPath_.size())) {
            emit(cr_, fillPath_, 0, fillPath_.size());
            // Even-odd makes overlaps within one fill cancel out: a circle drawn inside a
            // rectangle before the next flush leaves a hole.
            cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
            paintFill([&] { cairo_fill(cr_); });
        }
        fillPath_.clear();
        // The fill stays active after a flush, so its next path is seeded at the pen, as beginFill
        // does.
        if (fill_) fillPath_.push_back({Segment::MOVE, penX_, penY_});
        endRun();
        for (const StrokeRun& r : strokes_) {
            emit(cr_, strokeSegs_, r.begin, r.end);
            stroke(*r.style);
        }
        // Cleared once the ranges have been drawn. startRun() must come after it, so that the new
        // run begins at index 0 and not at a place in the old list.
        strokes_.clear();
        strokeSegs_.clear();
        startRun();
    }

    void stroke(const gfx::LineStyle& s) {
        // The saved state covers matrix, source and pen settings, not the path. Cairo stores the
        // path in device coordinates when it is built, so resetting the matrix below changes the
        // thickness of the line but not where it runs.
        cairo_save(cr_);
        cairo_set_source_rgba(cr_, pixel::red(s.color) / 255.0, pixel::green(s.color) / 255.0,
                              pixel::blue(s.color) / 255.0, s.alpha);
        // Hairlines and unscaled lines are measured in target pixels.
        if (s.thickness == 0 || s.scaleMode == LineScaleMode::NONE) cairo_identity_matrix(cr_);
        // Cairo measures the width through the matrix in force when stroking. A thickness of 4
        // under a scale of 2 covers 8 pixels, but 4 once the matrix has been reset; thickness 0
        // becomes one pixel.
        cairo_set_line_width(cr_, s.thickness == 0 ? 1 : s.thickness);
        cairo_set_line_cap(cr_, s.caps == CapsStyle::NONE     ? CAIRO_LINE_CAP_BUTT
                                : s.caps == CapsStyle::SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                              : CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr_, s.joints == JointStyle::MITER   ? CAIRO_LINE_JOIN_MITER
                                 : s.joints == JointStyle::BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                                 : CAIRO_LINE_JOIN_ROUND);
        // Beyond this limit Cairo bevels the join, so a miter's reach is bounded. deviceMargin
        // reserves room by the same value.
        cairo_set_miter_limit(cr_, s.miterLimit);
        cairo_stroke(cr_);
        cairo_restore(cr_);
    }

    // Sets the current fill as the source and runs `paint` (which consumes the path).
    // `uvMatrix`, when given, maps local space to the bitmap fill's pixels instead of the
    // fill's own matrix.
    template <class Paint>
    void paintFill(Paint paint) {
        // Needs a non-null fill_, which the callers check. Where a fill cannot be made, the path
        // is thrown away so that it is not painted with the source set before.
        std::visit(Overloaded{
                       [&](const gfx::BeginFill& f) {
                           cairo_set_source_rgba(cr_, pixel::red(f.color) / 255.0,
                                                 pixel::green(f.color) / 255.0, pixel::blue(f.color) / 255.0,
                                                 f.alpha);
                           paint();
                       },
                       [&](const gfx::BeginGradientFill& f) {
                           cairo_pattern_t* p = gradient(f);
                           if (!p) {
                               cairo_new_path(cr_);
                               return;
                           }
                           cairo_set_source(cr_, p);
                           paint();
                           // The context holds its own reference to the pattern after
                           // cairo_set_source, so this releases just the one gradient() returned.
                           cairo_pattern_destroy(p);
                       },
                       [&](const gfx::BeginBitmapFill& f) {
                           cairo_surface_t* s = nullptr;
                           cairo_pattern_t* p = bitmapPattern(f, s);
                           if (!p) {
                               cairo_new_path(cr_);
                               return;
                           }
                           // Cairo's pattern matrix goes from local space to the bitmap's pixels,
                           // while the fill's matrix goes the other way, hence the inverse.
                           // bitmapPattern has already refused matrices that have none.
                           Matrix inv = f.matrix;
                           inv.invert();
                           cairo_matrix_t cm = toCairo(inv);
                           cairo_pattern_set_matrix(p, &cm);
                           cairo_set_source(cr_, p);
                           paint();
                           // Replacing the source makes the context let go of the pattern. It
                           // wraps the cached texture's memory, which the next bitmap fill may
                           // rewrite or reallocate.
                           cairo_set_source_rgb(cr_, 0, 0, 0);
                           cairo_pattern_destroy(p);
                           cairo_surface_destroy(s);
                       },
                       [&](const auto&) { cairo_new_path(cr_); },
                   },
                   *fill_);
    }

    cairo_pattern_t* gradient(const gfx::BeginGradientFill& f) {
        const uint32_t n = f.colors.count;
        // Without stops, or with a matrix that cannot be inverted, there is nothing to paint, and
        // paintFill drops the path on null. Otherwise the caller owns the returned pattern.
        if (n == 0 || !invertible(f.matrix)) return nullptr;
        // A radial gradient grows from a point on the x axis to the full circle. A focal ratio of
        // 0 puts that point at the centre, and 0.5 puts it at x = 409.6.
        cairo_pattern_t* p =
            f.type == GradientType::LINEAR
                ? cairo_pattern_create_linear(-kGradientHalf, 0, kGradientHalf, 0)
                : cairo_pattern_create_radial(f.focalPointRatio * kGradientHalf, 0, 0, 0, 0, kGradientHalf);
        Matrix inv = f.matrix;
        inv.invert();
        cairo_matrix_t cm = toCairo(inv);
        cairo_pattern_set_matrix(p, &cm);
        cairo_pattern_set_extend(p, f.spread == SpreadMethod::REFLECT  ? CAIRO_EXTEND_REFLECT
                                    : f.spread == SpreadMethod::REPEAT ? CAIRO_EXTEND_REPEAT
                                                                       : CAIRO_EXTEND_PAD);
        const std::vector<Int>& ints = g_.ints();
        const std::vector<Float>& floats = g_.floats();
        // Reads stop i from the pools shared by the whole command list: colours and ratios from
        // the ints, alphas from the floats. The loop counts by colours, so ratios and alphas must
        // hold at least as many entries. A ratio of 0..255 becomes an offset of 0..1.
        auto stop = [&](uint32_t i, Float& off, Float rgb[3], Float& a) {
            uint32_t c = uint32_t(ints[f.colors.offset + i]);
            off = std::clamp(ints[f.ratios.offset + i], 0, 255) / 255.0;
            rgb[0] = pixel::red(c) / 255.0;
            rgb[1] = pixel::green(c) / 255.0;
            rgb[2] = pixel::blue(c) / 255.0;
            a = floats[f.alphas.offset + i];
        };
        Float prevOff = 0, prevRgb[3] = {0, 0, 0}, prevA = 0;
        for (uint32_t i = 0; i < n; ++i) {
            Float off, rgb[3], a;
            stop(i, off, rgb, a);
            // Two stops at the same offset form a hard edge with nothing to mix between them, and
            // the first stop has no predecessor.
            if (f.interpolation == InterpolationMethod::LINEAR_RGB && i > 0 && off > prevOff) {
                // Linear light between the stops, as many intermediate stops.
                constexpr int kSteps = 16;
                // Adds 15 stops between each such pair. Halfway from black to white, at k = 8, the
                // channel is about 0.735, where plain interpolation would give 0.5. Alpha is mixed
                // linearly without conversion.
                for (int k = 1; k < kSteps; ++k) {
                    Float t = Float(k) / kSteps;
                    Float mix[3];
                    for (int ch = 0; ch < 3; ++ch)
                        mix[ch] = linearToSrgb(srgbToLinear(prevRgb[ch]) +
                                               (srgbToLinear(rgb[ch]) - srgbToLinear(prevRgb[ch])) * t);
                    cairo_pattern_add_color_stop_rgba(p, prevOff + (off - prevOff) * t, mix[0], mix[1],
                                                      mix[2], prevA + (a - prevA) * t);
                }
            }
            cairo_pattern_add_color_stop_rgba(p, off, rgb[0], rgb[1], rgb[2], a);
            prevOff = off;
            prevA = a;
            for (int ch = 0; ch < 3; ++ch) prevRgb[ch] = rgb[ch];
        }
        return p;
    }

    // On success the caller owns both the pattern and the surface and must destroy both. On null,
    // surface is left as it was and there is nothing to free.
    cairo_pattern_t* bitmapPattern(const gfx::BeginBitmapFill& f, cairo_surface_t*& surface) {
        const BitmapData& b = *f.bitmap;
        if (b.get_disposed() || b.get_width() == 0 || b.get_height() == 0 || !invertible(f.matrix))
            return nullptr;
        const std::vector<uint32_t>& tex = premultipliedTexture(b);
        // The surface uses the cache's memory directly, without a copy. Cairo's ARGB32 is
        // premultiplied, which is why the texture is converted, and rows are packed, so the stride
        // is width * 4. The const is cast away for the signature; as a source the pixels are just
        // read.
        surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(tex.data())), CAIRO_FORMAT_ARGB32,
            b.get_width(), b.get_height(), b.get_width() * 4);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
        cairo_pattern_set_filter(p, f.smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
        cairo_pattern_set_extend(p, f.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
        return p;
    }

    void triangles(const gfx::DrawTriangles& t) {
        // Triangles are painted at once and not added to the pending path, so earlier shapes have
        // to be painted first to lie beneath them.
        flush();
        if (!fill_ && !line_) return;
        const std::vector<Float>& floats = g_.floats();
        const std::vector<Int>& ints = g_.ints();
        const Float* v = floats.data() + t.vertices.offset;
        const uint32_t nv = t.vertices.count / 2;
        // Rounded down to whole triangles, so 7 indices draw 2 triangles. Without indices, the
        // vertices are taken three by three in order.
        const uint32_t ni = t.indices.count > 0 ? t.indices.count / 3 * 3 : nv / 3 * 3;
        const Float* uvt = floats.data() + t.uvtData.offset;
        // Three values per vertex when there are enough, else two: for 4 vertices, 12 values mean
        // a stride of 3 and 8 mean 2. The third value is stepped over, not read.
        const uint32_t uvStride = t.uvtData.count >= nv * 3 && nv > 0 ? 3 : 2;
        const bool hasUv = nv > 0 && t.uvtData.count >= nv * uvStride;

        const gfx::BeginBitmapFill* bitmapFill = fill_ ? std::get_if<gfx::BeginBitmapFill>(fill_) : nullptr;
        cairo_surface_t* surface = nullptr;
        cairo_pattern_t* pattern = nullptr;
        // Without texture coordinates the pattern stays null, and a bitmap fill is placed by its
        // own matrix through paintFill.
        if (bitmapFill && hasUv) {
            pattern = bitmapPattern(*bitmapFill, surface);
            if (!pattern) return;
        }
        // Texture coordinates are fractions of the bitmap, and these sizes turn them into pixels.
        Float tw = bitmapFill ? bitmapFill->bitmap->get_width() : 0;
        Float th = bitmapFill ? bitmapFill->bitmap->get_height() : 0;

        cairo_save(cr_);
        // Neighbouring triangles share edges: no anti-aliasing, so no seams.
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        for (uint32_t k = 0; k < ni; k += 3) {
            uint32_t idx[3];
            bool ok = true;
            for (int j = 0; j < 3; ++j) {
                Int i = t.indices.count > 0 ? ints[t.indices.offset + k + j] : Int(k + j);
                // Checked before any vertex is read. One index out of range drops its own triangle
                // and leaves the others.
                ok = ok && i >= 0 && uint32_t(i) < nv;
                idx[j] = uint32_t(i);
            }
            if (!ok) continue;
            Float px[3], py[3];
            for (int j = 0; j < 3; ++j) {
                px[j] = v[idx[j] * 2];
                py[j] = v[idx[j] * 2 + 1];
            }
            // The winding is judged after the context's matrix, so a mirroring transform swaps
            // which triangles are culled.
            if (t.culling != TriangleCulling::NONE) {
                Float dx[3], dy[3];
                for (int j = 0; j < 3; ++j) {
                    dx[j] = px[j];
                    dy[j] = py[j];
                    cairo_user_to_device(cr_, &dx[j], &dy[j]);
                }
                // Twice the signed area, positive for clockwise on screen with y pointing down.
                // The points (0, 0), (10, 0), (0, 10) give 100 and are dropped by POSITIVE
                // culling.
                Float cross = (dx[1] - dx[0]) * (dy[2] - dy[0]) - (dy[1] - dy[0]) * (dx[2] - dx[0]);
                if (t.culling == TriangleCulling::POSITIVE ? cross > 0 : cross < 0) continue;
            }
            auto path = [&] {
                cairo_new_path(cr_);
                cairo_move_to(cr_, px[0], py[0]);
                cairo_line_to(cr_, px[1], py[1]);
                cairo_line_to(cr_, px[2], py[2]);
                cairo_close_path(cr_);
            };
            if (pattern) {
                // Local space to bitmap pixels from the three vertex/uv pairs.
                Float ex1 = px[1] - px[0], ey1 = py[1] - py[0], ex2 = px[2] - px[0], ey2 = py[2] - py[0];
                // Zero when the corners lie on one line. Such a triangle covers no area, and the
                // divisions below would fail.
                Float det = ex1 * ey2 - ex2 * ey1;
                if (det == 0 || !std::isfinite(det)) continue;
                Float s[3], tt[3];
                for (int j = 0; j < 3; ++j) {
                    s[j] = uvt[idx[j] * uvStride] * tw;
                    tt[j] = uvt[idx[j] * uvStride + 1] * th;
                }
                // The edges in bitmap pixels (F) and in local space (E) fix the linear part. Local
                // (0, 0), (10, 0), (0, 10) with coordinates (0, 0), (1, 0), (0, 1) on a 20 by 20
                // bitmap give l00 = l11 = 2 and zeros beside them, so local (5, 5) reads pixel
                // (10, 10).
                Float fx1 = s[1] - s[0], fy1 = tt[1] - tt[0], fx2 = s[2] - s[0], fy2 = tt[2] - tt[0];
                // L = F · E⁻¹
                Float l00 = (fx1 * ey2 - fx2 * ey1) / det, l01 = (fx2 * ex1 - fx1 * ex2) / det;
                Float l10 = (fy1 * ey2 - fy2 * ey1) / det, l11 = (fy2 * ex1 - fy1 * ex2) / det;
                cairo_matrix_t cm;
                // Cairo wants the matrix column by column, hence l10 before l01. The translation
                // is chosen so that the first corner lands exactly on its own texture position.
                cairo_matrix_init(&cm, l00, l10, l01, l11, s[0] - (l00 * px[0] + l01 * py[0]),
                                  tt[0] - (l10 * px[0] + l11 * py[0]));
                cairo_pattern_set_matrix(pattern, &cm);
                path();
                cairo_set_source(cr_, pattern);
                if (line_) {
                    // Keeps the path so that the stroke can follow the same outline.
                    cairo_fill_preserve(cr_);
                    stroke(*line_);
                } else {
                    cairo_fill(cr_);
                }
            } else {
                path();
                if (fill_) {
                    if (line_) {
                        // paintFill uses up the path, so a copy is kept for the stroke. Copying
                        // and appending happen under the same matrix, which puts the outline back
                        // in the same place.
                        cairo_path_t* saved = cairo_copy_path(cr_);
                        paintFill([&] { cairo_fill(cr_); });
                        cairo_new_path(cr_);
                        cairo_append_path(cr_, saved);
                        cairo_path_destroy(saved);
                        stroke(*line_);
                    } else {
                        paintFill([&] { cairo_fill(cr_); });
                    }
                } else {
                    stroke(*line_);
                }
            }
        }
        // Also brings back the source from before the save, so the context no longer refers to the
        // pattern when it and its surface are destroyed.
        cairo_restore(cr_);
        if (pattern) {
            cairo_pattern_destroy(pattern);
            cairo_surface_destroy(surface);
        }
    }
};

// Extra room around a shape's bounds, in target pixels, for anti-aliasing, miter joins,
// square caps and lines measured in pixels.
Float deviceMargin(const Graphics& g, const Matrix& m) {
    // The most a local distance along both axes can grow in either target direction, by the
    // absolute entries feeding x and y.
    const Float scale = std::max(std::fabs(m.a) + std::fabs(m.c), std::fabs(m.b) + std::fabs(m.d));
    Float margin = 2;
    for (const GraphicsCommand& c : g.commands()) {
        const auto* s = std::get_if<gfx::LineStyle>(&c);
        if (!s || std::isnan(s->thickness)) continue;
        // A miter reaches at most half the width times the limit, so using the full width leaves
        // room to spare. The floor of 1.5 covers square caps, whose corners reach about 0.71 of
        // the width.
        const Float spread = s->joints == JointStyle::MITER ? std::max(s->miterLimit, 1.5) : 1.5;
        const bool pixels = s->thickness == 0 || s->scaleMode == LineScaleMode::NONE;
        const Float width = s->thickness == 0 ? 1 : s->thickness;
        // The widest style decides. Thickness 10 with miter limit 3 under a scale of 2 needs 2 +
        // 10 * 3 * 2 = 62 pixels; when measured in pixels, the scale is left out.
        margin = std::max(margin, 2 + width * spread * (pixels ? 1 : scale));
    }
    return margin;
}

// Commands that only choose how what follows is drawn.
bool isFillOrBlend(const GraphicsCommand& c) {
    // drawGraphics treats a command that is neither listed here nor a quad list as a shape. A new
    // command that just sets state belongs here, or lists of quads using it would also go through
    // a Cairo layer.
    return std::holds_alternative<gfx::BeginFill>(c) || std::holds_alternative<gfx::BeginGradientFill>(c) ||
           std::holds_alternative<gfx::BeginBitmapFill>(c) ||
           std::holds_alternative<gfx::BeginShaderFill>(c) || std::holds_alternative<gfx::EndFill>(c) ||
           std::holds_alternative<gfx::LineStyle>(c) || std::holds_alternative<gfx::OverrideBlendMode>(c);
}

// What the quads of a list are filled with: a colour, or a bitmap with per-quad values.
struct QuadFill {
    const BitmapData* bitmap = nullptr;  // null: solid
    uint32_t color = 0;                  // straight ARGB of a solid fill
    bool smooth = false;
    // Per-quad values of a shader fill, one per corner (the first corner's is used).
    const Float* alpha = nullptr;
    // Counts here are numbers of floats, not quads. The pointers lead into the Graphics pool and
    // are good while that list is unchanged.
    uint32_t alphaCount = 0;
    const Float* multiplier = nullptr;  // four per corner
    uint32_t multiplierCount = 0;
    const Float* offset = nullptr;  // four per corner, in 0..255
    uint32_t offsetCount = 0;
    // Lets the multiplier and offset values take effect. The alpha values apply without it.
    bool colorTransform = false;
    // The fill's shader (a shader fill), whose declarations name finished vertices' values.
    Shader* shader = nullptr;

    // The quad's own colour transform; false when it has none.
    bool quadTransform(uint32_t i, ColorTransform& out) const {
        bool any = false;
        // Reset first, so out is an identity transform when false is returned.
        out = ColorTransform();
        // Four corners per quad: quad 2 reads index 8. The index is widened to size_t so that a
        // large quad number cannot wrap round and pass the test.
        if (alpha && size_t(i) * 4 < alphaCount) {
            out.alphaMultiplier = alpha[size_t(i) * 4];
            any = true;
        }
        // Four values for each of four corners make 16 per quad, so quad 1 reads 16 to 19, and the
        // last of these must lie within the count.
        if (colorTransform && multiplier && size_t(i) * 16 + 3 < multiplierCount) {
            const Float* m = multiplier + size_t(i) * 16;
            out.redMultiplier = m[0];
            out.greenMultiplier = m[1];
            out.blueMultiplier = m[2];
            // Multiplied into the alpha set above, so both apply: 0.5 and 0.5 give 0.25.
            out.alphaMultiplier *= m[3];
            any = true;
        }
        if (colorTransform && offset && size_t(i) * 16 + 3 < offsetCount) {
            const Float* o = offset + size_t(i) * 16;
            out.setOffsets(o[0], o[1], o[2], o[3]);
            any = true;
        }
        return any;
    }
};

// The fill a shader gives quads on the CPU: its bitmap input and the graphics shader's
// per-quad attributes, as the fill recorded them.
bool shaderQuadFill(const Graphics& g, const gfx::BeginShaderFill& f, QuadFill& out) {
    // The caller has checked that the fill has a shader.
    Shader& shader = *f.shader;
    const std::vector<ShaderDeclaration>& decls = shader.declarations();
    const gfx::BeginShaderFill::Input* input = nullptr;
    for (int k = 0; k < f.inputCount; ++k) {
        const gfx::BeginShaderFill::Input& in = f.inputs[k];
        if (!in.bitmap) continue;
        const bool named = in.declaration < decls.size() && decls[in.declaration].name == "bitmap";
        // The first input with a bitmap is the fallback, and one declared under the name "bitmap"
        // takes its place and ends the search.
        if (!input || named) input = &in;
        if (named) break;
    }
    // False leaves drawQuads without a fill, so the quads that follow are skipped.
    if (!input) return false;
    out.bitmap = input->bitmap.get();
    out.smooth = input->filter == TextureFilter::LINEAR;
    out.shader = &shader;

    const std::vector<Float>& floats = g.floats();
    const Int* entries = g.ints().data() + f.attributes.offset;
    // Attributes are records of four ints: declaration index, components per corner, start in the
    // float pool, number of floats. A partial record at the end is ignored.
    for (uint32_t e = 0; e + 3 < f.attributes.count; e += 4) {
        const size_t decl = size_t(entries[e]);
        // A negative declaration index becomes a huge size_t and fails the same test as one that
        // is too large.
        if (decl >= decls.size() || entries[e + 2] < 0 || entries[e + 3] < 0) continue;
        const Float* values = floats.data() + entries[e + 2];
        const auto count = uint32_t(entries[e + 3]);
        const std::string& name = decls[decl].name;
        if (name == "alpha" && entries[e + 1] == 1) {
            out.alpha = values;
            out.alphaCount = count;
        } else if (name == "colorMultiplier" && entries[e + 1] == 4) {
            out.multiplier = values;
            out.multiplierCount = count;
        } else if (name == "colorOffset" && entries[e + 1] == 4) {
            out.offset = values;
            out.offsetCount = count;
        }
    }
    // The switch among the uniforms the fill packed, in declaration order.
    uint32_t at = 0;
    // Uniform values are packed one after another, so the position is the sum of the sizes before
    // it. After declarations of 1 and 4 values the switch is at index 5; declarations that carry
    // no values take no room.
    for (const ShaderDeclaration& d : decls) {
        if (!Shader::carriesValues(d)) continue;
        if (d.name == "hasColorTransform") {
            out.colorTransform = at < f.uniforms.count && floats[f.uniforms.offset + at] != 0;
            break;
        }
        at += uint32_t(Shader::valueCount(d));
    }
    return true;
}

// Calls visit(rect, matrix, colour transform) for each quad of finished vertices: the
// rectangle of its texels and the matrix that places it, from its corners, and its
// attributes named as the graphics shader names them.
template <class Visit>
void eachVertexQuad(const Graphics& g, const gfx::DrawVertexQuads& q, const QuadFill& fill, Visit&& visit) {
    const VertexLayout& layout = q.layout;
    const uint32_t stride = layout.stride, quadFloats = stride * 4;
    // The end of the range is computed in size_t so that it cannot wrap; a list reaching past the
    // vertex data draws nothing.
    if (stride < 4 || size_t(q.vertices.offset) + q.vertices.count > g.vertexData().size()) return;
    // -1 stands for an attribute that the layout does not have.
    int alphaAt = -1, multiplierAt = -1, offsetAt = -1;
    if (fill.shader) {
        const std::vector<ShaderDeclaration>& decls = fill.shader->declarations();
        for (int a = 0; a < layout.count && a < VertexLayout::MAX_ATTRIBUTES; ++a) {
            const VertexLayout::Attribute& at = layout.attributes[a];
            // An attribute must lie wholly inside one vertex, which keeps the reads of up to four
            // components below within the quad.
            if (at.declaration >= decls.size() || at.offset + at.components > stride) continue;
            const std::string& name = decls[at.declaration].name;
            if (name == "alpha" && at.components == 1)
                alphaAt = at.offset;
            else if (name == "colorMultiplier" && at.components == 4)
                multiplierAt = at.offset;
            else if (name == "colorOffset" && at.components == 4)
                offsetAt = at.offset;
        }
    }
    const float* v = g.vertexData().data() + q.vertices.offset;
    const uint32_t count = q.vertices.count / quadFloats;
    // The list's own alphas replace those in the vertices, provided there is one for each quad and
    // the layout has an alpha attribute.
    const Float* exact =
        q.quadAlphas.count >= count && alphaAt >= 0 ? g.floats().data() + q.quadAlphas.offset : nullptr;
    Float r[4];
    Matrix m;
    for (uint32_t i = 0; i < count; ++i, v += quadFloats) {
        // Skips quads whose corners yield no rectangle, and sizes that are zero, negative or NaN,
        // which the negated test also catches. i still advances, so exact[i] stays matched to its
        // quad.
        if (!quadFromCorners(v, stride, r, m) || !(r[2] > 0 && r[3] > 0)) continue;
        ColorTransform own;
        if (alphaAt >= 0) own.alphaMultiplier = exact ? exact[i] : v[alphaAt];
        if (fill.colorTransform && multiplierAt >= 0) {
            own.redMultiplier = v[multiplierAt];
            own.greenMultiplier = v[multiplierAt + 1];
            own.blueMultiplier = v[multiplierAt + 2];
            own.alphaMultiplier *= v[multiplierAt + 3];
        }
        if (fill.colorTransform && offsetAt >= 0)
            own.setOffsets(v[offsetAt], v[offsetAt + 1], v[offsetAt + 2], v[offsetAt + 3]);
        visit(static_cast<const Float*>(r), m, own);
    }
}

}  // namespace

// [SECTION] Bitmaps

void BitmapRenderer::drawBitmap(const BitmapData& source, const RenderState& state) {
    BitmapData& t = target_;
    if (t.disposed_ || source.disposed_) return;
    const Int sw = source.width_, sh = source.height_;
    if (sw == 0 || sh == 0) return;
    const Matrix& m = state.matrix;
    if (!invertible(m)) return;
    // Cut to the clip and to the target, so the loops below can write without testing bounds
    // again.
    const PixelRect area = PixelRect::deviceBounds(Rectangle(0, 0, sw, sh), m, 0)
                               .intersect(state.clip)
                               .intersect({0, 0, t.width_, t.height_});
    if (area.empty()) return;

    // Drawing a bitmap into itself reads the pixels as they were.
    std::vector<uint32_t> snapshot;
    const uint32_t* src = source.pixels_.data();
    // Without the copy, pixels already written would be read again as source when the areas
    // overlap.
    if (&source == &t) {
        snapshot = source.pixels_;
        src = snapshot.data();
    }
    std::optional<pixel::ColorTable> table;
    if (!state.colorTransform.isIdentity()) table.emplace(state.colorTransform);
    const PixelWriter writer(state.blendMode, t.transparent_);
    uint32_t* dst = t.pixels_.data();
    const Int dw = t.width_;

    // A move by whole pixels needs no sampling, so rows are walked directly and smoothing makes no
    // difference.
    if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == std::floor(m.tx) &&
        m.ty == std::floor(m.ty)) {
        const Int ox = num::toInt(m.tx), oy = num::toInt(m.ty);
        for (Int y = area.y0; y < area.y1; ++y) {
            // Finds the source pixel under the area's first column. With tx = -3 and the area
            // starting at 0, reading begins at source column 3.
            const uint32_t* s = src + size_t(y - oy) * sw + (area.x0 - ox);
            uint32_t* d = dst + size_t(y) * dw + area.x0;
            const Int n = area.width();
            if (table) {
                for (Int i = 0; i < n; ++i) writer.put(d[i], table->apply(s[i]));
            } else {
                for (Int i = 0; i < n; ++i) writer.put(d[i], s[i]);
            }
        }
    } else {
        Matrix inv = m;
        // Works backwards from target to source: the centre of each target pixel is mapped into
        // the source, so no target pixel is missed or written twice when the picture is scaled or
        // turned.
        inv.invert();
        for (Int y = area.y0; y < area.y1; ++y) {
            const Float cy = y + 0.5;
            uint32_t* d = dst + size_t(y) * dw;
            for (Int x = area.x0; x < area.x1; ++x) {
                const Float cx = x + 0.5;
                const Float u = inv.a * cx + inv.c * cy + inv.tx;
                const Float v = inv.b * cx + inv.d * cy + inv.ty;
                // The area is a bounding box, so a turned picture leaves parts of it uncovered,
                // and those pixels are left alone. The negated form also rejects NaN.
                if (!(u >= 0 && v >= 0 && u < sw && v < sh)) continue;
                uint32_t c = state.smoothing ? sampleBilinear(src, sw, sh, u, v)
                                             : src[size_t(num::toInt(v)) * sw + num::toInt(u)];
                if (table) c = table->apply(c);
                writer.put(d[x], c);
            }
        }
    }
    t.changed();
}

// width is also the layer's row length, and (x, y) is where its top left pixel falls in the
// target.
void BitmapRenderer::compositeLayer(const uint32_t* premultiplied, Int width, Int height, Int x, Int y,
                                    const RenderState& state) {
    BitmapData& t = target_;
    if (t.disposed_) return;
    const PixelRect area =
        PixelRect{x, y, x + width, y + height}.intersect(state.clip).intersect({0, 0, t.width_, t.height_});
    if (area.empty()) return;
    std::optional<pixel::ColorTable> table;
    if (!state.colorTransform.isIdentity()) table.emplace(state.colorTransform);
    const PixelWriter writer(state.blendMode, t.transparent_);
    for (Int py = area.y0; py < area.y1; ++py) {
        const uint32_t* s = premultiplied + size_t(py - y) * width + (area.x0 - x);
        uint32_t* d = t.pixels_.data() + size_t(py) * t.width_ + area.x0;
        const Int n = area.width();
        for (Int i = 0; i < n; ++i) {
            // Pixels that nothing was drawn on must not reach the target. A colour transform that
            // raises alpha, for instance, would otherwise paint the layer's whole box.
            if (pixel::alpha(s[i]) == 0) continue;
            // The colour table and the writer take straight colours, while the layer holds
            // premultiplied ones.
            uint32_t c = pixel::unpremultiply(s[i]);
            if (table) c = table->apply(c);
            writer.put(d[i], c);
        }
    }
    t.changed();
}

// [SECTION] Vector shapes

void BitmapRenderer::drawGraphics(const Graphics& graphics, const RenderState& state) {
    BitmapData& t = target_;
    if (t.disposed_ || graphics.empty() || !invertible(state.matrix)) return;
    // One list can need both paths. Shapes are then drawn first and quads over them, whatever
    // their order in the list.
    bool shapes = false, quadLists = false;
    for (const GraphicsCommand& c : graphics.commands()) {
        if (std::holds_alternative<gfx::DrawQuads>(c) || std::holds_alternative<gfx::DrawVertexQuads>(c))
            quadLists = true;
        else if (!isFillOrBlend(c))
            shapes = true;
    }
    if (shapes) drawShapes(graphics, state);
    if (quadLists) drawQuads(graphics, state);
}

void BitmapRenderer::drawShapes(const Graphics& graphics, const RenderState& state) {
    BitmapData& t = target_;
    const PixelRect area =
        PixelRect::deviceBounds(graphics.getBounds(), state.matrix, deviceMargin(graphics, state.matrix))
            .intersect(state.clip)
            .intersect({0, 0, t.width_, t.height_});
    if (area.empty()) return;
    const Int w = area.width(), h = area.height();
    std::vector<uint32_t>& layer = layerScratch();
    // Sets the layer to transparent. Its memory is wrapped by the surface below, so the vector
    // must not be resized until that surface is destroyed.
    layer.assign(size_t(w) * h, 0);

    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(layer.data()), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -area.x0, -area.y0);
    // cairo_transform applies the new matrix before the translation already set: local to target,
    // then target to layer. With area.x0 = 40, target column 45 becomes layer column 5.
    cairo_matrix_t cm = toCairo(state.matrix);
    cairo_transform(cr, &cm);
    Painter(cr, graphics).run();
    cairo_destroy(cr);
    // Cairo must finish its pending drawing before the pixels are read straight from memory.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);

    // Within the layer, shapes lie over one another normally. The state's blend mode and colour
    // transform are applied once, to the finished picture.
    compositeLayer(layer.data(), w, h, area.x0, area.y0, state);
}

// [SECTION] Quad lists

void BitmapRenderer::drawQuads(const Graphics& graphics, const RenderState& state) {
    BitmapData& t = target_;
    const PixelRect bounds = state.clip.intersect({0, 0, t.width_, t.height_});
    if (bounds.empty()) return;
    QuadFill fill;
    // Quads that come before any usable fill are skipped.
    bool filled = false;
    BlendMode blend = state.blendMode;
    uint32_t* dst = t.pixels_.data();
    const Int dw = t.width_;
    bool drew = false;

    // Draws each quad that each(visit) visits: visit(i, rect, matrix, own colour transform).
    auto quads = [&](auto&& each) {
        if (!filled) return;
        const BitmapData* b = fill.bitmap;
        if (b && (b->disposed_ || b->width_ <= 0 || b->height_ <= 0)) return;
        const uint32_t* src = b ? b->pixels_.data() : nullptr;
        const Int sw = b ? b->width_ : 0, sh = b ? b->height_ : 0;
        // Made for each quad command, because OverrideBlendMode can change the mode between two of
        // them.
        const PixelWriter writer(blend, t.transparent_);
        // Quads of one batch mostly share their values: the table is made again only when
        // they change.
        std::optional<pixel::ColorTable> table;
        ColorTransform tableFor;
        bool tableValid = false;
        each([&](const Float* r, const Matrix& local, const ColorTransform& own) {
            const Float w = r[2], h = r[3];
            if (!(w > 0 && h > 0)) return;
            // The quad's own placement comes first, then the state's matrix.
            Matrix m = local;
            m.concat(state.matrix);
            if (!invertible(m)) return;
            const PixelRect area = PixelRect::deviceBounds(Rectangle(0, 0, w, h), m, 0).intersect(bounds);
            if (area.empty()) return;
            // The quad's transform is applied before the one inherited from the state.
            ColorTransform ct = own;
            ct.concat(state.colorTransform);
            if (!tableValid || !(ct == tableFor)) {
                tableFor = ct;
                tableValid = true;
                if (ct.isIdentity())
                    table.reset();
                else
                    table.emplace(ct);
            }
            const uint32_t solid = table ? table->apply(fill.color) : fill.color;
            // Source-over with a fully transparent colour changes nothing, so the quad is skipped.
            // Other blend modes may still alter the target and go on.
            if (!b && pixel::alpha(solid) == 0 && writer.normal) return;
            Matrix inv = m;
            inv.invert();
            for (Int y = area.y0; y < area.y1; ++y) {
                const Float cy = y + 0.5;
                uint32_t* d = dst + size_t(y) * dw;
                for (Int x = area.x0; x < area.x1; ++x) {
                    const Float cx = x + 0.5;
                    const Float lx = inv.a * cx + inv.c * cy + inv.tx;
                    const Float ly = inv.b * cx + inv.d * cy + inv.ty;
                    // The far edges are excluded, so a pixel centre on the border shared by two
                    // adjoining quads is drawn by one of them, not both.
                    if (!(lx >= 0 && ly >= 0 && lx < w && ly < h)) continue;
                    uint32_t c = solid;
                    if (b) {
                        // Moves from the quad to its place in the bitmap. For a rectangle starting
                        // at x = 32, lx = 4.5 gives u = 36.5, which is texel 36 when not smoothed.
                        const Float u = r[0] + lx, v = r[1] + ly;
                        if (fill.smooth) {
                            c = sampleBilinear(src, sw, sh, u, v);
                        } else {
                            // Texel rectangles reaching outside the bitmap repeat its edge pixels,
                            // and the index stays in range.
                            const Int su = std::clamp(num::toInt(std::floor(u)), 0, sw - 1);
                            const Int sv = std::clamp(num::toInt(std::floor(v)), 0, sh - 1);
                            c = src[size_t(sv) * sw + su];
                        }
                        if (table) c = table->apply(c);
                    }
                    writer.put(d[x], c);
                }
            }
            drew = true;
        });
    };

    for (const GraphicsCommand& c : graphics.commands()) {
        std::visit(Overloaded{
                       [&](const gfx::BeginFill& f) {
                           fill = QuadFill();
                           // NaN alpha counts as fully opaque. An alpha of 0.5 becomes 127.5 + 0.5
                           // = 128.
                           const Float a = std::clamp(std::isnan(f.alpha) ? 1.0 : f.alpha, 0.0, 1.0);
                           fill.color = (uint32_t(num::toInt(a * 255 + 0.5)) << 24) | (f.color & 0xFFFFFFu);
                           filled = true;
                       },
                       [&](const gfx::BeginBitmapFill& f) {
                           fill = QuadFill();
                           fill.bitmap = f.bitmap.get();
                           fill.smooth = f.smooth;
                           filled = fill.bitmap != nullptr;
                       },
                       [&](const gfx::BeginShaderFill& f) {
                           // Starts from an empty fill so that pointers and counts from an earlier
                           // shader fill do not carry over.
                           fill = QuadFill();
                           filled = f.shader && shaderQuadFill(graphics, f, fill);
                       },
                       [&](const gfx::BeginGradientFill&) { filled = false; },
                       [&](const gfx::EndFill&) { filled = false; },
                       [&](const gfx::OverrideBlendMode& o) { blend = o.mode ? *o.mode : state.blendMode; },
                       [&](const gfx::DrawQuads& q) {
                           quads([&](auto&& visit) {
                               graphics.forEachQuad(q, [&](uint32_t i, const Float* r, const Matrix& m) {
                                   ColorTransform own;
                                   fill.quadTransform(i, own);
                                   visit(r, m, own);
                               });
                           });
                       },
                       [&](const gfx::DrawVertexQuads& q) {
                           quads([&](auto&& visit) { eachVertexQuad(graphics, q, fill, visit); });
                       },
                       [](const auto&) {},
                   },
                   c);
    }
    // A list whose quads were skipped or fell outside the clip leaves the bitmap unmarked.
    if (drew) t.changed();
}

// [SECTION] Display objects

void BitmapRenderer::drawChild(const DisplayObject& child, const RenderState& parent) {
    if (!child.visible) return;
    RenderState s;
    Matrix placed = child.get_matrix();
    // The child's own matrix is applied first, then the parent's.
    placed.concat(parent.matrix);
    s.matrix = placed;
    s.clip = parent.clip;
    if (child.scrollRect) {
        const Rectangle& r = *child.scrollRect;
        // The area's box in target space (exact for unturned objects).
        PixelRect box = PixelRect::deviceBounds(Rectangle(0, 0, r.width, r.height), placed, 0);
        // Opposite corners are enough when nothing is turned. A negative scale swaps them, hence
        // the min and max below.
        Float x0 = placed.transformX(0, 0), y0 = placed.transformY(0, 0);
        Float x1 = placed.transformX(r.width, r.height), y1 = placed.transformY(r.width, r.height);
        if (placed.b == 0 && placed.c == 0)
            box =
                PixelRect::ofCentres(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
        s.clip = s.clip.intersect(box);
        // Shifts the content before placing it, so the rectangle's corner lands on the child's
        // origin: with r.x = 30, local x = 30 appears where 0 would have been. That is why the
        // clip box above starts at (0, 0).
        s.matrix = Matrix(1, 0, 0, 1, -r.x, -r.y).concat(placed);
    }
    if (s.clip.empty()) return;
    s.colorTransform = child.colorTransform;
    // Alpha joins the child's own transform before the parent's is applied, so opacities multiply
    // down the tree: 0.5 inside 0.5 shows at 0.25.
    s.colorTransform.alphaMultiplier *= child.get_alpha();
    s.colorTransform.concat(parent.colorTransform);
    // NORMAL means nothing of its own here, so such a child takes over the mode its parent is
    // drawn with.
    s.blendMode = child.blendMode == BlendMode::NORMAL ? parent.blendMode : child.blendMode;
    s.smoothing = parent.smoothing;
    child.renderToBitmap(*this, s);
}

// [SECTION] BitmapData::draw

namespace {

// Null pointers leave the RenderState defaults for matrix and colour transform. The clip is the
// whole target, cut down by clipRect, which is in target pixels.
RenderState drawState(const BitmapData& target, const Matrix* matrix, const ColorTransform* colorTransform,
                      BlendMode blendMode, const Rectangle* clipRect, bool smoothing) {
    RenderState s;
    if (matrix) s.matrix = *matrix;
    if (colorTransform) s.colorTransform = *colorTransform;
    s.blendMode = blendMode;
    s.clip = {0, 0, target.get_width(), target.get_height()};
    if (clipRect)
        s.clip = s.clip.intersect(PixelRect::ofCentres(
            clipRect->x, clipRect->y, clipRect->x + clipRect->width, clipRect->y + clipRect->height));
    s.smoothing = smoothing;
    return s;
}

}  // namespace

// A null source or a disposed target draws nothing; drawBitmap does the same for a disposed
// source.
void BitmapData::draw(const BitmapData* source, const Matrix* matrix, const ColorTransform* colorTransform,
                      BlendMode blendMode, const Rectangle* clipRect, bool smoothing) {
    if (!source || disposed_) return;
    BitmapRenderer renderer(*this);
    renderer.drawBitmap(*source, drawState(*this, matrix, colorTransform, blendMode, clipRect, smoothing));
}

// Enters the object through renderToBitmap and not drawChild, so the placement, alpha, visibility,
// blend mode and scrollRect that drawChild reads are not applied to the source at this step. The
// given matrix places it.
void BitmapData::draw(const DisplayObject* source, const Matrix* matrix, const ColorTransform* colorTransform,
                      BlendMode blendMode, const Rectangle* clipRect, bool smoothing) {
    if (!source || disposed_) return;
    BitmapRenderer renderer(*this);
    source->renderToBitmap(renderer,
                           drawState(*this, matrix, colorTransform, blendMode, clipRect, smoothing));
}

}  // namespace platform
