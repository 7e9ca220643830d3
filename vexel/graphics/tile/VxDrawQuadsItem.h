#pragma once

#include <optional>
#include <vector>

#include "platform/display/VertexData.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "vexel/graphics/tile/VxBatchShader.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/math/VxRect.h"

namespace platform {
class ShaderParameter;
}

namespace vexel {

// A batch of textured quads of one graphic, drawn with one shader fill and one drawQuads
// call. Per quad it keeps 4 rectangle values, 6 matrix values and 4 alphas (one per
// corner), and, once a coloured quad came, 16 colour multipliers and 16 offsets. A shared
// batch (drawn by a VxBatchShader) also keeps each quad's shader values, per corner.
// A plain batch (see `finished`) keeps each quad's finished vertices instead.
class VxDrawQuadsItem final : public VxDrawBaseItem {
public:
    static constexpr Int VERTICES_PER_QUAD = 4;

    VxDrawQuadsItem();
    ~VxDrawQuadsItem() override;

    // Fields in the order a batch start and its first quad touch them: a batch of one plain
    // quad stays within the item's first three cache lines.

    // The next quad item of the camera's chain or of the free list.
    Ref<VxDrawQuadsItem> nextTyped;
    // Null draws with the graphic's own shader.
    Ref<VxGraphicsShader> shader;
    // The shader as a batch shader when it is one (set with shader); not owned.
    VxBatchShader* batchShader = nullptr;
    // The shader of the quads being added, set by the camera with every draw: a batch shader
    // takes its values; null adds the batch shader's plain values. Not owned.
    VxGraphicsShader* quadShader = nullptr;
    // Plain quads (no colour, no batch shader, a shader with one per-vertex value: its
    // alpha) are kept as their finished vertices, x, y, u (texels), v (texels), alpha, and
    // given to the canvas as they are. Set by the camera when the batch starts. A finished
    // batch keeps its first quad in the item until a second one comes (then its vertices
    // are written) or it renders alone (then it goes into rects, transforms and alphas and
    // is drawn from those, as the renderer may cut a single large quad into texel cells).
    Bool finished = false;

private:
    // Every alpha so far is 1 (a finished batch).
    Bool _opaqueAlphas = true;
    // The lists below hold values; the colour or batch-shader ones (reset clears only those).
    Bool _lists = false;
    Bool _extraLists = false;
    Int _finishedQuads = 0;
    // A finished batch's first quad: rectangle x, y, width, height; matrix a, b, c, d, tx,
    // ty; alpha.
    Float _first[11] = {};

public:
    std::vector<Float> rects;
    std::vector<Float> transforms;
    std::vector<Float> alphas;
    platform::VertexData vertices;
    // The alpha of each finished quad, exactly (for the CPU renderer).
    std::vector<Float> quadAlphas;
    std::optional<std::vector<Float>> colorMultipliers;
    std::optional<std::vector<Float>> colorOffsets;
    // With a batch shader: each attribute's values, one set per corner.
    std::vector<Float> batchValues[VxBatchShader::MAX_ATTRIBUTES];
    static constexpr Int FINISHED_STRIDE = 5;
    // Off: every batch keeps rectangles and matrices (for tests that read them).
    static Bool finishPlainQuads;

    void reset() override;
    void dispose() override;
    void addQuad(VxFrame* frame, const VxMatrix& matrix, const platform::ColorTransform* transform) override;
    // A quad of a finished batch: the frame rectangle placed through the matrix, with the
    // alpha. Inline, so that a caller that made the matrix hands it over in registers.
    void addFinishedQuad(const VxRect& r, const platform::Matrix& m, Float alpha) {
        if (alpha != 1) _opaqueAlphas = false;
        if (_finishedQuads == 0) {
            _first[0] = r.x;
            _first[1] = r.y;
            _first[2] = r.width;
            _first[3] = r.height;
            _first[4] = m.a;
            _first[5] = m.b;
            _first[6] = m.c;
            _first[7] = m.d;
            _first[8] = m.tx;
            _first[9] = m.ty;
            _first[10] = alpha;
            _finishedQuads = 1;
            return;
        }
        if (_finishedQuads == 1) finishFirstQuad();
        ++_finishedQuads;
        quadAlphas.push_back(alpha);
        const size_t at = vertices.size();
        vertices.resize(at + 4 * FINISHED_STRIDE);
        writeCorners(vertices.data() + at, r.x, r.y, r.width, r.height, m.a, m.b, m.c, m.d, m.tx, m.ty,
                     alpha);
    }
    // Adds n quads of the frame rectangle r that differ only in where they are placed, as n
    // addQuad calls would: at(j, m) sets quad j's translation in m (the rest of m is every
    // quad's). Each list grows once for all of them.
    template <class At>
    void addTranslatedQuads(const VxRect& r, platform::Matrix& m, const platform::ColorTransform* transform,
                            Int n, At at) {
        if (n <= 0) return;
        if (finished) {
            const Float alpha = transform ? transform->alphaMultiplier : 1.0;
            for (Int j = 0; j < n; ++j) {
                at(j, m);
                addFinishedQuad(r, m, alpha);
            }
            return;
        }
        Float* out = growQuads(r, transform, n);
        for (Int j = 0; j < n; ++j, out += 6) {
            at(j, m);
            out[0] = m.a;
            out[1] = m.b;
            out[2] = m.c;
            out[3] = m.d;
            out[4] = m.tx;
            out[5] = m.ty;
        }
    }
    void render(VxCamera* camera) override;
    Int get_numVertices() const override;
    Int get_numTriangles() const override;

    // Turns a batch of quads without a shader into a shared batch of the batch shader, which
    // must draw plain quads: the quads so far take its plain values.
    void becomeShared(VxBatchShader* batch);

    // Makes the value list when absent and sets its element 0.
    static void setParameterValue(platform::ShaderParameter* parameter, Bool value);

    // Whether the batch of a graphic with that shader (null: the graphic's) can keep
    // finished vertices.
    static Bool canFinish(VxGraphic* graphic, VxGraphicsShader* shader);

    // Whether the quads can join a shared batch: kept as rectangles and matrices, or
    // finished and unturned (their matrices are found again exactly from the corners).
    Bool canShare();

private:
    Int quadCount() const;
    // The kept first quad's vertices and alpha (once a second quad comes), or its rectangle,
    // matrix and alphas (to draw it alone).
    void finishFirstQuad();
    void firstQuadToLists();
    // A quad's four finished corners as the renderer places a rectangle through its matrix,
    // each written with scalars (corner tables on the stack made the compiler store and
    // reload them).
    static void writeCorners(float* v, Float x, Float y, Float w, Float h, Float a, Float b, Float c, Float d,
                             Float tx, Float ty, Float alpha) {
        const auto al = float(alpha);
        const auto corner = [&](float* out, Float cx, Float cy, float u, float tv) {
            out[0] = float(a * cx + c * cy + tx);
            out[1] = float(b * cx + d * cy + ty);
            out[2] = u;
            out[3] = tv;
            out[4] = al;
        };
        const auto u0 = float(x), u1 = float(x + w), v0 = float(y), v1 = float(y + h);
        corner(v, 0, 0, u0, v0);
        corner(v + FINISHED_STRIDE, w, 0, u1, v0);
        corner(v + 2 * FINISHED_STRIDE, w, h, u1, v1);
        corner(v + 3 * FINISHED_STRIDE, 0, h, u0, v1);
    }
    void renderFinished(VxCamera* camera, VxGraphicsShader* s);
    void addBatchValues(const Float* values, size_t quads);
    // The values of n more quads of a batch that is not finished, but for their matrices:
    // gives the room for those (6 per quad).
    Float* growQuads(const VxRect& r, const platform::ColorTransform* transform, Int n);
};

}  // namespace vexel
