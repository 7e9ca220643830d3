/*
 * Turns drawing calls into recorded commands and computes the box that those commands cover. A
 * drawing method sanitises its arguments, copies array arguments into shared float, int or vertex
 * storage, and then appends one command whose ranges point into that storage. The ranges stay
 * valid only because the storage grows at its end until clear() empties it together with the
 * commands. Appending or clearing raises the version, and getBounds() replays the list only when
 * the version has moved since its last result.
 */
#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform {

namespace {

// Merges several lambdas into one visitor by inheriting each call operator, so std::visit picks
// the handler by the command's type.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Grows a box point by point.
struct BoundsBuilder {
    // The inverted infinities let the first point set both sides; with no point added x1 stays
    // below x0, which getBounds() reads as empty.
    Float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void add(Float x, Float y) {
        // A point with one bad coordinate is dropped whole, so a single NaN or infinity can't
        // spoil the box.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // Adds the two opposite corners of a square around the point: (10, 10) with margin 2 covers 8
    // to 12 on both axes.
    void add(Float x, Float y, Float margin) {
        add(x - margin, y - margin);
        add(x + margin, y + margin);
    }
};

}  // namespace

// The version is raised rather than reset, because a repeated number would make a cache keyed by
// it take the new content for the old.
void Graphics::clear() {
    commands_.clear();
    floats_.clear();
    ints_.clear();
    vertexData_.clear();
    ++version_;
}

void Graphics::append(GraphicsCommand command) {
    commands_.push_back(std::move(command));
    ++version_;
}

// Returns an offset instead of a pointer because later growth may reallocate the vector. `values`
// must not point into floats_ itself. The version stays as it is until a command using the range
// is appended.
DataRange Graphics::pushFloats(const Float* values, size_t count) {
    DataRange r{uint32_t(floats_.size()), uint32_t(count)};
    floats_.insert(floats_.end(), values, values + count);
    return r;
}

DataRange Graphics::pushInts(const Int* values, size_t count) {
    DataRange r{uint32_t(ints_.size()), uint32_t(count)};
    ints_.insert(ints_.end(), values, values + count);
    return r;
}

void Graphics::beginFill(uint32_t color, Float alpha) {
    // NaN has to be replaced first, since std::clamp would pass it through. The mask drops any top
    // byte: 0xFF112233 is stored as 0x112233.
    append(gfx::BeginFill{color & 0xFFFFFF, std::clamp(std::isnan(alpha) ? 0.0 : alpha, 0.0, 1.0)});
}

void Graphics::beginGradientFill(GradientType type, const std::vector<uint32_t>& colors,
                                 const std::vector<Float>& alphas, const std::vector<Int>& ratios,
                                 const Matrix* matrix, SpreadMethod spreadMethod,
                                 InterpolationMethod interpolationMethod, Float focalPointRatio) {
    // Three colours with two alphas and three ratios give n = 2, so the three ranges have equal
    // counts.
    size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    gfx::BeginGradientFill f;
    f.type = type;
    // The offset is read before the push. Colours and ratios share ints_: with two stops on an
    // empty array, colours start at 0 and ratios at 2.
    f.colors = DataRange{uint32_t(ints_.size()), uint32_t(n)};
    for (size_t i = 0; i < n; ++i) ints_.push_back(Int(colors[i] & 0xFFFFFF));
    f.alphas = DataRange{uint32_t(floats_.size()), uint32_t(n)};
    for (size_t i = 0; i < n; ++i)
        floats_.push_back(std::clamp(std::isnan(alphas[i]) ? 0.0 : alphas[i], 0.0, 1.0));
    f.ratios = pushInts(ratios.data(), n);
    if (matrix) f.matrix = *matrix;
    f.spread = spreadMethod;
    f.interpolation = interpolationMethod;
    f.focalPointRatio = std::clamp(std::isnan(focalPointRatio) ? 0.0 : focalPointRatio, -1.0, 1.0);
    append(std::move(f));
}

void Graphics::beginBitmapFill(const Ref<BitmapData>& bitmap, const Matrix* matrix, bool repeat,
                               bool smooth) {
    if (!bitmap) {
        endFill();
        return;
    }
    gfx::BeginBitmapFill f;
    f.bitmap = bitmap;
    if (matrix) f.matrix = *matrix;
    f.repeat = repeat;
    f.smooth = smooth;
    append(std::move(f));
}

void Graphics::endFill() { append(gfx::EndFill{}); }

void Graphics::lineStyle(Float thickness, uint32_t color, Float alpha, bool pixelHinting,
                         LineScaleMode scaleMode, CapsStyle caps, JointStyle joints, Float miterLimit) {
    gfx::LineStyle s;
    // NaN is kept as the "no stroke" mark, while a negative thickness becomes 0, which is still a
    // stroke (a hairline).
    s.thickness = std::isnan(thickness) ? NO_LINE : std::clamp(thickness, 0.0, 255.0);
    s.color = color & 0xFFFFFF;
    s.alpha = std::clamp(std::isnan(alpha) ? 0.0 : alpha, 0.0, 1.0);
    s.pixelHinting = pixelHinting;
    s.scaleMode = scaleMode;
    s.caps = caps;
    s.joints = joints;
    s.miterLimit = std::isnan(miterLimit) ? 3 : std::clamp(miterLimit, 1.0, 255.0);
    append(s);
}

void Graphics::moveTo(Float x, Float y) { append(gfx::MoveTo{x, y}); }
void Graphics::lineTo(Float x, Float y) { append(gfx::LineTo{x, y}); }
void Graphics::curveTo(Float controlX, Float controlY, Float anchorX, Float anchorY) {
    append(gfx::CurveTo{controlX, controlY, anchorX, anchorY});
}
void Graphics::drawRect(Float x, Float y, Float width, Float height) {
    append(gfx::DrawRect{x, y, width, height});
}
void Graphics::drawRoundRect(Float x, Float y, Float width, Float height, Float ellipseWidth,
                             Float ellipseHeight) {
    if (std::isnan(ellipseHeight)) ellipseHeight = ellipseWidth;
    append(gfx::DrawRoundRect{x, y, width, height, ellipseWidth, ellipseHeight});
}
void Graphics::drawRoundRectComplex(Float x, Float y, Float width, Float height, Float topLeftRadius,
                                    Float topRightRadius, Float bottomLeftRadius, Float bottomRightRadius) {
    append(gfx::DrawRoundRectComplex{x, y, width, height, topLeftRadius, topRightRadius, bottomLeftRadius,
                                     bottomRightRadius});
}
void Graphics::drawCircle(Float x, Float y, Float radius) { append(gfx::DrawCircle{x, y, radius}); }
void Graphics::drawEllipse(Float x, Float y, Float width, Float height) {
    append(gfx::DrawEllipse{x, y, width, height});
}

void Graphics::drawTriangles(const std::vector<Float>& vertices, const std::vector<Int>* indices,
                             const std::vector<Float>* uvtData, TriangleCulling culling) {
    gfx::DrawTriangles t;
    // Clearing the lowest bit drops a trailing x without its y: 7 values are stored as 6.
    t.vertices = pushFloats(vertices.data(), vertices.size() & ~size_t(1));
    // An empty index list leaves count 0 and so means the same as null: vertices are taken three
    // by three.
    if (indices) t.indices = pushInts(indices->data(), indices->size());
    if (uvtData) t.uvtData = pushFloats(uvtData->data(), uvtData->size());
    t.culling = culling;
    append(t);
}

void Graphics::beginShaderFill(const Ref<Shader>& shader, bool showsTexels) {
    if (!shader) {
        endFill();
        return;
    }
    gfx::BeginShaderFill f;
    f.shader = shader;
    f.showsTexels = showsTexels;
    // The start has to be read before packUniforms() is handed floats_ to fill, as the range is
    // built from this offset and the returned count.
    size_t first = floats_.size();
    size_t n = shader->packUniforms(floats_);
    f.uniforms = DataRange{uint32_t(first), uint32_t(n)};
    f.attributes.offset = uint32_t(ints_.size());
    for (const Ref<ShaderParameter>& p : shader->parameters()) {
        // Parameters without values get no entry, so the number of entries can be lower than the
        // number of per-vertex parameters.
        if (!p->perVertex || p->value.empty()) continue;
        // The values go to floats_ and the entry to ints_, which keeps the four-int entries
        // contiguous across the loop.
        DataRange values = pushFloats(p->value.data(), p->value.size());
        const Int entry[4] = {Int(p->declaration), Int(p->components()), Int(values.offset),
                              Int(values.count)};
        ints_.insert(ints_.end(), entry, entry + 4);
    }
    // Counts ints, not attributes: two attributes give 8.
    f.attributes.count = uint32_t(ints_.size()) - f.attributes.offset;
    for (const Ref<ShaderInput>& in : shader->inputs()) {
        // Inputs beyond the fixed array are ignored.
        if (f.inputCount == gfx::BeginShaderFill::MAX_INPUTS) break;
        gfx::BeginShaderFill::Input& i = f.inputs[f.inputCount++];
        i.bitmap = in->input;
        i.declaration = in->declaration;
        i.filter = in->filter;
        i.wrap = in->wrap;
    }
    append(std::move(f));
}

void Graphics::drawQuads(const std::vector<Float>& rects, const std::vector<Int>* indices,
                         const std::vector<Float>* transforms) {
    gfx::DrawQuads q;
    // Keeps whole rectangles only: 10 values are stored as 8, two rectangles.
    q.rects = pushFloats(rects.data(), rects.size() & ~size_t(3));
    if (indices) q.indices = pushInts(indices->data(), indices->size());
    if (transforms) q.transforms = pushFloats(transforms->data(), transforms->size());
    append(q);
}

void Graphics::drawVertexQuads(VertexData& vertices, const VertexLayout& layout,
                               const std::vector<Float>* quadAlphas) {
    const size_t quadFloats = size_t(layout.stride) * 4;
    // A vertex needs at least x, y, u and v. Without one whole quad nothing is recorded, yet the
    // caller's list is still emptied, as after a successful call.
    if (layout.stride < 4 || vertices.size() < quadFloats) {
        vertices.clear();
        return;
    }
    // With stride 8 a quad is 32 floats, so 70 floats are cut to 64, two quads.
    const size_t n = vertices.size() - vertices.size() % quadFloats;
    gfx::DrawVertexQuads q;
    q.layout = layout;
    // The offset must be taken before the swap or insert below changes the size of vertexData_.
    q.vertices = DataRange{uint32_t(vertexData_.size()), uint32_t(n)};
    // A list too short to cover every quad is left out entirely, and extra values are not copied.
    if (quadAlphas && quadAlphas->size() >= n / quadFloats)
        q.quadAlphas = pushFloats(quadAlphas->data(), n / quadFloats);
    // The first list of a frame is taken as it is; the storage given back is this one's.
    if (vertexData_.empty() && n == vertices.size()) {
        // Swapping needs an exact fit, because a partial quad at the end would otherwise enter the
        // storage.
        vertexData_.swap(vertices);
    } else {
        vertexData_.insert(vertexData_.end(), vertices.begin(), vertices.begin() + std::ptrdiff_t(n));
    }
    vertices.clear();
    append(q);
}

void Graphics::overrideBlendMode(std::optional<BlendMode> mode) { append(gfx::OverrideBlendMode{mode}); }

Rectangle Graphics::getBounds() const {
    // version_ starts at 1 and boundsVersion_ at 0, so the first call always computes.
    if (boundsVersion_ == version_) return bounds_;
    BoundsBuilder b;
    Float penX = 0, penY = 0, margin = 0;
    bool stroking = false;
    // Adds the end point of a segment and leaves the pen there for the next one.
    auto pen = [&](Float x, Float y) {
        b.add(x, y, margin);
        penX = x;
        penY = y;
    };
    for (const GraphicsCommand& c : commands_) {
        std::visit(Overloaded{
                       [&](const gfx::LineStyle& s) {
                           stroking = !std::isnan(s.thickness);
                           // Thickness 4 gives margin 2 for the shapes that follow, until the next
                           // line style.
                           margin = stroking ? s.thickness / 2 : 0;
                       },
                       [&](const gfx::MoveTo& m) {
                           // Moving alone paints nothing, so the start point is added only once a
                           // line or curve leaves it.
                           penX = m.x;
                           penY = m.y;
                       },
                       [&](const gfx::LineTo& l) {
                           b.add(penX, penY, margin);
                           pen(l.x, l.y);
                       },
                       [&](const gfx::CurveTo& q) {
                           b.add(penX, penY, margin);
                           // The curve stays inside the triangle of its three points, so the box
                           // may be too large but not too small: from (0, 0) over (5, 10) to (10,
                           // 0) the curve peaks at y = 5, the box at 10.
                           b.add(q.controlX, q.controlY, margin);
                           pen(q.anchorX, q.anchorY);
                       },
                       [&](const gfx::DrawRect& r) {
                           b.add(r.x, r.y, margin);
                           // Opposite corners also handle negative sizes: x = 10 with width -4
                           // covers 6 to 10.
                           b.add(r.x + r.width, r.y + r.height, margin);
                           // A rectangle leaves the pen at its origin; the other shapes here don't
                           // move it.
                           penX = r.x;
                           penY = r.y;
                       },
                       [&](const gfx::DrawRoundRect& r) {
                           b.add(r.x, r.y, margin);
                           b.add(r.x + r.width, r.y + r.height, margin);
                       },
                       [&](const gfx::DrawRoundRectComplex& r) {
                           b.add(r.x, r.y, margin);
                           b.add(r.x + r.width, r.y + r.height, margin);
                       },
                       [&](const gfx::DrawCircle& e) {
                           // A negative radius covers the same box as its positive value.
                           Float r = std::fabs(e.radius);
                           b.add(e.x - r, e.y - r, margin);
                           b.add(e.x + r, e.y + r, margin);
                       },
                       [&](const gfx::DrawEllipse& e) {
                           b.add(e.x, e.y, margin);
                           b.add(e.x + e.width, e.y + e.height, margin);
                       },
                       [&](const gfx::DrawTriangles& t) {
                           for (uint32_t i = 0; i + 1 < t.vertices.count; i += 2)
                               b.add(floats_[t.vertices.offset + i], floats_[t.vertices.offset + i + 1],
                                     margin);
                       },
                       [&](const gfx::DrawQuads& q) {
                           forEachQuad(q, [&](uint32_t, const Float* rect, const Matrix& m) {
                               // Only the size is read from the rectangle, as the matrix already
                               // holds the position. All four corners are needed because the
                               // matrix may rotate or skew, and strokes add no margin to quads.
                               Float w = rect[2], h = rect[3];
                               b.add(m.transformX(0, 0), m.transformY(0, 0));
                               b.add(m.transformX(w, 0), m.transformY(w, 0));
                               b.add(m.transformX(w, h), m.transformY(w, h));
                               b.add(m.transformX(0, h), m.transformY(0, h));
                           });
                       },
                       [&](const gfx::DrawVertexQuads& q) {
                           const float* v = vertexData_.data() + q.vertices.offset;
                           // Steps one vertex at a time; x and y are the first two floats of each.
                           for (uint32_t i = 0; i < q.vertices.count; i += q.layout.stride)
                               b.add(v[i], v[i + 1]);
                       },
                       [](const auto&) {},
                   },
                   c);
    }
    // Using >= keeps a box of zero width or height, such as a horizontal hairline, and only a list
    // without finite points gives the default rectangle.
    bounds_ = b.x1 >= b.x0 ? Rectangle(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0) : Rectangle();
    boundsVersion_ = version_;
    return bounds_;
}

}  // namespace platform
