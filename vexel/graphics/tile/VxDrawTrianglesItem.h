#pragma once

#include <vector>

#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"

namespace vexel {

// A batch of textured triangles of one graphic, drawn with one bitmap fill and one
// drawTriangles call (no shader, blend or vertex colours). Triangle lists outside the
// camera are dropped as they come.
class VxDrawTrianglesItem : public VxDrawBaseItem {
public:
    // The defaults of addTriangles: the origin and the game's area.
    static const Ref<VxPoint>& get_point();
    static const Ref<VxRect>& get_rect();
    // Grows the rectangle to hold (x, y); returns it.
    static VxRect& inflateBounds(VxRect& bounds, Float x, Float y);

    VxDrawTrianglesItem();
    ~VxDrawTrianglesItem() override;

    Ref<VxDrawTrianglesItem> nextTyped;
    // x, y pairs in camera space.
    std::vector<Float> vertices;
    std::vector<Int> indices;
    // u, v pairs in 0..1, one per vertex.
    std::vector<Float> uvtData;
    // One ARGB colour per vertex, collected while colored (not drawn).
    std::vector<Int> colors;
    // Where addQuad writes next, in elements.
    Int verticesPosition = 0;
    Int indicesPosition = 0;
    Int colorsPosition = 0;
    // The box of the vertices of the last addTriangles; pooled and owned.
    Ref<VxRect> bounds;

    void reset() override;
    void dispose() override;
    // The vertices offset by position (the origin when null) are kept only when their box
    // overlaps cameraBounds (the game's area when null), strictly. Weak arguments go back
    // to their pools.
    void addTriangles(const std::vector<Float>& vertices, const std::vector<Int>& indices,
                      const std::vector<Float>& uvtData, const std::vector<Int>* colors = nullptr,
                      const Ref<VxPoint>& position = nullptr, const Ref<VxRect>& cameraBounds = nullptr);
    // The frame as two triangles at the write positions.
    void addQuad(VxFrame* frame, const VxMatrix& matrix, const platform::ColorTransform* transform) override;
    void render(VxCamera* camera) override;
    Int get_numVertices() const override { return static_cast<Int>(vertices.size() / 2); }
    Int get_numTriangles() const override { return static_cast<Int>(indices.size() / 3); }
};

}  // namespace vexel
