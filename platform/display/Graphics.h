#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/GraphicsCommand.h"
#include "platform/display/VertexData.h"
#include "platform/geom/Rectangle.h"

namespace platform {

// The vector canvas of a Sprite or Shape: it records drawing calls as a command list
// (GraphicsCommand.h) that renderers replay. Nothing is rasterised here: drawing a display
// object into a BitmapData runs the list through Cairo, the GL renderer draws it itself.
class Graphics : public RefCounted {
public:
    static constexpr Float NO_LINE = std::numeric_limits<Float>::quiet_NaN();

    // Drops every command and the data arrays' contents (their capacity stays).
    void clear();

    void beginFill(uint32_t color = 0, Float alpha = 1);
    // Colours, alphas and ratios are taken pairwise up to the shortest of the three. A
    // null matrix is the identity box (the gradient square at the origin).
    void beginGradientFill(GradientType type, const std::vector<uint32_t>& colors,
                           const std::vector<Float>& alphas, const std::vector<Int>& ratios,
                           const Matrix* matrix = nullptr, SpreadMethod spreadMethod = SpreadMethod::PAD,
                           InterpolationMethod interpolationMethod = InterpolationMethod::RGB,
                           Float focalPointRatio = 0);
    // A null bitmap ends the fill. A null matrix puts pixel (0, 0) at the local origin.
    void beginBitmapFill(const Ref<BitmapData>& bitmap, const Matrix* matrix = nullptr, bool repeat = true,
                         bool smooth = false);
    void endFill();

    // thickness NO_LINE (the default) turns strokes off; it is clamped to 0..255.
    // pixelHinting is recorded and not used by the bitmap renderer.
    void lineStyle(Float thickness = NO_LINE, uint32_t color = 0, Float alpha = 1, bool pixelHinting = false,
                   LineScaleMode scaleMode = LineScaleMode::NORMAL, CapsStyle caps = CapsStyle::ROUND,
                   JointStyle joints = JointStyle::ROUND, Float miterLimit = 3);

    void moveTo(Float x, Float y);
    void lineTo(Float x, Float y);
    void curveTo(Float controlX, Float controlY, Float anchorX, Float anchorY);

    void drawRect(Float x, Float y, Float width, Float height);
    // ellipseHeight NaN (the default) takes ellipseWidth.
    void drawRoundRect(Float x, Float y, Float width, Float height, Float ellipseWidth,
                       Float ellipseHeight = std::numeric_limits<Float>::quiet_NaN());
    void drawRoundRectComplex(Float x, Float y, Float width, Float height, Float topLeftRadius,
                              Float topRightRadius, Float bottomLeftRadius, Float bottomRightRadius);
    void drawCircle(Float x, Float y, Float radius);
    void drawEllipse(Float x, Float y, Float width, Float height);
    // Null indices take the vertices three by three; null uvtData uses the fill's matrix.
    void drawTriangles(const std::vector<Float>& vertices, const std::vector<Int>* indices = nullptr,
                       const std::vector<Float>* uvtData = nullptr,
                       TriangleCulling culling = TriangleCulling::NONE);

    // A null shader ends the fill. The shader's parameter values and input bitmaps are
    // taken now; changing them later affects only later fills.
    // `showsTexels`: the shader draws its first input's texels unchanged (the renderer may
    // then skip what an opaque bitmap hides).
    void beginShaderFill(const Ref<Shader>& shader, bool showsTexels = false);
    // Null indices draw every rectangle once; null transforms leave each quad where its
    // rectangle is (see gfx::DrawQuads).
    void drawQuads(const std::vector<Float>& rects, const std::vector<Int>* indices = nullptr,
                   const std::vector<Float>* transforms = nullptr);
    void overrideBlendMode(std::optional<BlendMode> mode);
    // Quads of finished vertices (see gfx::DrawVertexQuads), whole quads of layout.stride
    // floats each. The values are moved in: `vertices` is left empty (its storage may be
    // another one, kept for reuse). quadAlphas: null, or one value per quad.
    void drawVertexQuads(VertexData& vertices, const VertexLayout& layout,
                         const std::vector<Float>* quadAlphas = nullptr);

    // For renderers and for command kinds added elsewhere.
    const std::vector<GraphicsCommand>& commands() const { return commands_; }
    const std::vector<Float>& floats() const { return floats_; }
    const std::vector<Int>& ints() const { return ints_; }
    const VertexData& vertexData() const { return vertexData_; }
    DataRange pushFloats(const Float* values, size_t count);
    DataRange pushInts(const Int* values, size_t count);
    void append(GraphicsCommand command);
    bool empty() const { return commands_.empty(); }

    // Raised by every change; renderers may cache by it.
    uint64_t get_version() const { return version_; }
    // The area the commands paint in local coordinates: shapes, and lines widened by half
    // their thickness (curves by their control points; miter and square ends can reach a
    // little further). Empty when nothing is drawn.
    Rectangle getBounds() const;
    // Calls visit(i, rect, matrix) for the i-th quad of the command, in order: its
    // rectangle (x, y, width, height) and the matrix that places it. Indices that are
    // negative or past the rectangles are skipped.
    template <class Visit>
    void forEachQuad(const gfx::DrawQuads& q, Visit&& visit) const {
        const Float* rects = floats_.data() + q.rects.offset;
        const Float* tr = floats_.data() + q.transforms.offset;
        const Int* idx = ints_.data() + q.indices.offset;
        uint32_t rectCount = q.rects.count / 4;
        uint32_t count = q.indices.count ? q.indices.count : rectCount;
        bool full = q.transforms.count >= uint64_t(count) * 6;
        bool moves = !full && q.transforms.count >= uint64_t(count) * 2;
        Matrix m;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t r = q.indices.count ? uint32_t(idx[i]) : i;
            if (r >= rectCount) continue;
            const Float* rect = rects + size_t(r) * 4;
            if (full)
                m.setTo(tr[i * 6], tr[i * 6 + 1], tr[i * 6 + 2], tr[i * 6 + 3], tr[i * 6 + 4], tr[i * 6 + 5]);
            else if (moves)
                m.setTo(1, 0, 0, 1, tr[i * 2], tr[i * 2 + 1]);
            else
                m.setTo(1, 0, 0, 1, rect[0], rect[1]);
            visit(i, rect, m);
        }
    }

private:
    std::vector<GraphicsCommand> commands_;
    std::vector<Float> floats_;
    std::vector<Int> ints_;
    VertexData vertexData_;
    uint64_t version_ = 1;
    mutable uint64_t boundsVersion_ = 0;
    mutable Rectangle bounds_;
};

}  // namespace platform
