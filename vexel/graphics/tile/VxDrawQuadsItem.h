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

    // The next quad item of the camera's chain or of the free list.
    Ref<VxDrawQuadsItem> nextTyped;
    // Null draws with the graphic's own shader.
    Ref<VxGraphicsShader> shader;
    // The shader as a batch shader when it is one (set with shader); not owned.
    VxBatchShader* batchShader = nullptr;
    // The shader of the quads being added, set by the camera with every draw: a batch shader
    // takes its values; null adds the batch shader's plain values. Not owned.
    VxGraphicsShader* quadShader = nullptr;
    // With a batch shader: each attribute's values, one set per corner.
    std::vector<Float> batchValues[VxBatchShader::MAX_ATTRIBUTES];
    std::vector<Float> rects;
    std::vector<Float> transforms;
    std::vector<Float> alphas;
    std::optional<std::vector<Float>> colorMultipliers;
    std::optional<std::vector<Float>> colorOffsets;
    // Plain quads (no colour, no batch shader, a shader with one per-vertex value: its
    // alpha) are kept as their finished vertices, x, y, u (texels), v (texels), alpha, and
    // given to the canvas as they are. Set by the camera when the batch starts.
    Bool finished = false;
    platform::VertexData vertices;
    // The alpha of each finished quad, exactly (for the CPU renderer).
    std::vector<Float> quadAlphas;
    static constexpr Int FINISHED_STRIDE = 5;
    // Off: every batch keeps rectangles and matrices (for tests that read them).
    static Bool finishPlainQuads;

    void reset() override;
    void dispose() override;
    void addQuad(VxFrame* frame, const VxMatrix& matrix, const platform::ColorTransform* transform) override;
    // A quad of a finished batch: the frame rectangle placed through the matrix, with the
    // alpha. Inline, so that a caller that made the matrix hands it over in registers.
    void addFinishedQuad(const VxRect& r, const platform::Matrix& m, Float alpha) {
        const Float w = r.width, h = r.height;
        if (alpha != 1) _opaqueAlphas = false;
        if (_finishedQuads == 0) keepFirstQuad(r, m, alpha);
        ++_finishedQuads;
        quadAlphas.push_back(alpha);
        const size_t at = vertices.size();
        vertices.resize(at + 4 * FINISHED_STRIDE);
        float* v = vertices.data() + at;
        // The corners as the renderer places a rectangle through its matrix, each written
        // with scalars (corner tables on the stack made the compiler store and reload them).
        const auto a = float(alpha);
        const auto corner = [&](float* out, Float cx, Float cy, float u, float tv) {
            out[0] = float(m.a * cx + m.c * cy + m.tx);
            out[1] = float(m.b * cx + m.d * cy + m.ty);
            out[2] = u;
            out[3] = tv;
            out[4] = a;
        };
        const auto u0 = float(r.x), u1 = float(r.x + w), v0 = float(r.y), v1 = float(r.y + h);
        corner(v, 0, 0, u0, v0);
        corner(v + FINISHED_STRIDE, w, 0, u1, v0);
        corner(v + 2 * FINISHED_STRIDE, w, h, u1, v1);
        corner(v + 3 * FINISHED_STRIDE, 0, h, u0, v1);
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

private:
    // Every alpha so far is 1 (a finished batch).
    Bool _opaqueAlphas = true;
    Int _finishedQuads = 0;
    Int quadCount() const;
    // The first quad of a finished batch is also kept as its rectangle and matrix: a batch of
    // one quad is drawn as before (the renderer may cut a single large quad into texel cells).
    void keepFirstQuad(const VxRect& r, const platform::Matrix& m, Float alpha);
    void renderFinished(VxCamera* camera, VxGraphicsShader* s);
    void addBatchValues(const Float* values, size_t quads);
    // The values of n more quads of a batch that is not finished, but for their matrices:
    // gives the room for those (6 per quad).
    Float* growQuads(const VxRect& r, const platform::ColorTransform* transform, Int n);
};

}  // namespace vexel
