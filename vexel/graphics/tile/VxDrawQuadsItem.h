#pragma once

#include <optional>
#include <vector>

#include "platform/display/VertexData.h"
#include "vexel/graphics/tile/VxBatchShader.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"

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
    void renderFinished(VxCamera* camera, VxGraphicsShader* s);
    void addBatchValues(const Float* values, size_t quads);
};

}  // namespace vexel
