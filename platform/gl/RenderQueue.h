#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/BlendMode.h"
#include "platform/display/TextureSampling.h"
#include "platform/display/VertexData.h"
#include "platform/display/VertexLayout.h"
#include "platform/geom/Matrix.h"
#include "platform/gl/GLTextureCache.h"

namespace platform {

class BitmapFilter;
class Shader;

// Whole target pixels x0 .. x1 − 1, y0 .. y1 − 1, origin top left.
struct RenderRect {
    Int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    Int width() const { return x1 - x0; }
    Int height() const { return y1 - y0; }
    RenderRect intersect(const RenderRect& o) const {
        return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
    }
    RenderRect unite(const RenderRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {x0 < o.x0 ? x0 : o.x0, y0 < o.y0 ? y0 : o.y0, x1 > o.x1 ? x1 : o.x1, y1 > o.y1 ? y1 : o.y1};
    }
    bool operator==(const RenderRect&) const = default;
};

struct RenderTexture {
    TextureSource source;
    TextureFilter filter = TextureFilter::NEAREST;
    TextureWrap wrap = TextureWrap::CLAMP;
};

// One draw: a program, its inputs and the geometry in the queue's vertex array.
struct RenderDraw {
    static constexpr int MAX_TEXTURES = 4;
    enum class Geometry : uint8_t {
        QUADS,      // four vertices per quad, drawn with the shared quad index pattern
        TRIANGLES,  // three vertices per triangle
    };

    Shader* shader = nullptr;
    // The shader's uniform values in declaration order (Shader::packUniforms); null: all 0.
    const Float* uniforms = nullptr;
    size_t uniformCount = 0;
    // One per sampler the shader declares, in declaration order.
    RenderTexture textures[MAX_TEXTURES];
    uint8_t textureCount = 0;

    BlendMode blend = BlendMode::NORMAL;
    bool clipped = false;
    RenderRect clip;  // target pixels

    Matrix transform;  // vertex positions to target pixels
    // The drawn object's accumulated alpha and colour transform (offsets in 0..255).
    float alpha = 1;
    float colorMultiplier[4] = {1, 1, 1, 1};
    float colorOffset[4] = {0, 0, 0, 0};
    bool hasColorTransform = false;
    // Every fragment comes out fully opaque (a solid fill of alpha 1): under NORMAL
    // blending the draw may then replace what lies below without reading it.
    bool opaque = false;
    // Every fragment is the texel of texture 0 as it is (a plain bitmap fill or a shader
    // that shows its texels): over an opaque bitmap the draw is opaque.
    bool showsTexels = false;

    Geometry geometry = Geometry::QUADS;
    VertexLayout layout;
    // A per-vertex attribute of one component that had the same value at every vertex, left
    // out of the vertices (layout) and read by the shader as (value, 0, 0, 1).
    bool hasConstantAttribute = false;
    uint16_t constantDeclaration = 0;
    float constantValue = 0;
    uint32_t firstFloat = 0;  // a multiple of layout.stride
    uint32_t vertexCount = 0;
};

// Why a draw did not continue the previous one, by the first difference found.
enum class BatchBreak : uint8_t {
    TARGET,   // a filter layer began or ended
    TEXTURE,  // another bitmap
    SHADER,   // another program
    BLEND,
    CLIP,
    STATE,  // uniforms, matrix, alpha or colour transform
    SIZE,   // the quad limit of one draw call
    COUNT,
};

struct RenderStats {
    uint32_t drawCalls = 0;  // all GL draw calls the frame makes, filter passes included
    uint32_t quads = 0;
    uint32_t triangles = 0;
    uint32_t layers = 0;
    uint32_t filterPasses = 0;
    uint32_t breaks[static_cast<int>(BatchBreak::COUNT)] = {};
    uint32_t breaksBy(BatchBreak cause) const { return breaks[static_cast<int>(cause)]; }
};

// The frame as the display list describes it, in drawing order: draws, and the filter
// layers that draws are redirected into. Everything refers to data that lives until the
// frame is rendered (the display list is not changed while it renders). Cleared, not
// freed, between frames.
class RenderQueue {
public:
    struct Layer {
        RenderRect region;  // target pixels the layer covers
        const std::vector<Ref<BitmapFilter>>* filters = nullptr;
        BlendMode blend = BlendMode::NORMAL;
    };
    struct Op {
        enum Kind : uint8_t { DRAW, BEGIN_LAYER, END_LAYER } kind;
        uint32_t index;
    };

    void clear();

    // Target size in pixels and the colour it is cleared to first (0xRRGGBB).
    Int targetWidth = 0;
    Int targetHeight = 0;
    uint32_t clearColor = 0;

    // Room for `floats` vertex floats at a multiple of `stride`; returns the first index.
    uint32_t reserveVertices(size_t floats, uint32_t stride);
    // Room for `count` vertices of `stride` floats that the queue does not copy: they are read
    // when the frame is uploaded from `source`, `sourceStride` floats each (kept by the caller
    // until the frame is rendered), with u and v (floats 2 and 3) times uScale and vScale and
    // the floats past `stride` left out. Returns the first index, a multiple of stride.
    uint32_t referVertices(const float* source, uint32_t count, uint32_t sourceStride, uint32_t stride,
                           float uScale, float vScale);
    // The floats the queue holds, grown without zeroing: what reserveVertices adds is written
    // by the caller; the ranges of referVertices are left as they are (read them with
    // copyVertices).
    VertexData& vertices() { return vertices_; }
    // Floats of the frame's vertex array, referred ones included.
    size_t vertexFloats() const { return vertices_.size(); }
    // The whole vertex array as it is drawn: vertexFloats() floats.
    void writeVertices(float* out) const;
    // Vertices first .. first + count - 1 of the draw as they are drawn, d.layout.stride
    // floats each.
    void copyVertices(const RenderDraw& d, uint32_t first, uint32_t count, float* out) const;

    // Adds the draw (its vertices written already) and counts it.
    void addDraw(const RenderDraw& draw);
    void beginLayer(const Layer& layer);
    // With `flatten` the open layer is dropped: its draws go straight to what lies below it
    // (the caller has made them give the same pixels), and it costs no target or pass.
    void endLayer(bool flatten = false);
    // Layers begun and not yet ended.
    size_t openLayerCount() const { return openLayers_.size(); }

    const std::vector<Op>& ops() const { return ops_; }
    const std::vector<RenderDraw>& draws() const { return draws_; }
    const std::vector<Layer>& layers() const { return layers_; }
    const RenderStats& stats() const { return stats_; }

private:
    std::vector<Op> ops_;
    std::vector<RenderDraw> draws_;
    std::vector<Layer> layers_;
    struct OpenLayer {
        uint32_t index;
        size_t op;  // of its BEGIN_LAYER
    };
    std::vector<OpenLayer> openLayers_;
    struct Reference {
        uint32_t firstFloat;
        uint32_t count;
        const float* source;
        uint32_t sourceStride;
        uint32_t stride;
        float uScale, vScale;
    };
    VertexData vertices_;
    std::vector<Reference> references_;  // in the order of their ranges
    RenderStats stats_;
    bool layerChanged_ = false;
};

}  // namespace platform
