/*
 * Records draws and layers as an ordered list of ops and joins a draw to the previous one when
 * their state matches and their vertices are adjacent. Vertices are reserved or referred to first,
 * and addDraw() then names them by their first float. Referred vertices stay in the caller's
 * memory until writeVertices() or copyVertices() converts them, so that memory must stay valid and
 * unchanged until then. The statistics are updated along with the ops, so a change to how draws
 * merge or split must change both.
 */
#include "platform/gl/RenderQueue.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/gl/GLStreamBuffer.h"

namespace platform {

namespace {

bool sameTextures(const RenderDraw& a, const RenderDraw& b) {
    if (a.textureCount != b.textureCount) return false;
    for (int i = 0; i < a.textureCount; ++i) {
        const RenderTexture &x = a.textures[i], &y = b.textures[i];
        if (x.source.owner != y.source.owner || x.source.top != y.source.top || x.filter != y.filter ||
            x.wrap != y.wrap)
            return false;
    }
    return true;
}

// The float arrays are compared byte by byte, so 0.0 and -0.0 count as different, which costs an
// extra batch but never a wrong merge. The constant attribute's details matter only when both
// draws have one.
bool sameState(const RenderDraw& a, const RenderDraw& b) {
    if (!(a.transform == b.transform) || a.alpha != b.alpha || a.hasColorTransform != b.hasColorTransform)
        return false;
    if (std::memcmp(a.colorMultiplier, b.colorMultiplier, sizeof(a.colorMultiplier)) != 0 ||
        std::memcmp(a.colorOffset, b.colorOffset, sizeof(a.colorOffset)) != 0)
        return false;
    if (a.hasConstantAttribute != b.hasConstantAttribute ||
        (a.hasConstantAttribute &&
         (a.constantDeclaration != b.constantDeclaration || a.constantValue != b.constantValue)))
        return false;
    if (a.uniformCount != b.uniformCount) return false;
    if (a.uniformCount && a.uniforms != b.uniforms &&
        std::memcmp(a.uniforms, b.uniforms, a.uniformCount * sizeof(Float)) != 0)
        return false;
    return true;
}

// Rounds up: 170 quads take one call, 171 take two.
uint32_t quadCalls(uint32_t quads) {
    return (quads + uint32_t(GLStreamBuffer::MAX_QUADS_PER_DRAW) - 1) /
           uint32_t(GLStreamBuffer::MAX_QUADS_PER_DRAW);
}

}  // namespace

// layerChanged_ is reset as well, otherwise the next first draw would be counted as a target
// break.
void RenderQueue::clear() {
    ops_.clear();
    draws_.clear();
    layers_.clear();
    openLayers_.clear();
    vertices_.clear();
    references_.clear();
    stats_ = RenderStats();
    layerChanged_ = false;
}

uint32_t RenderQueue::reserveVertices(size_t floats, uint32_t stride) {
    const size_t end = vertices_.size();
    size_t first = end;
    // Starts the range on a multiple of the stride, so it can be addressed as a whole vertex
    // number. With 10 floats stored and a stride of 4, it starts at 12 after two floats of
    // padding.
    if (stride > 0 && first % stride != 0) first += stride - first % stride;
    vertices_.resize(first + floats);
    // The padding is never drawn; it is zeroed so that nothing unwritten is uploaded.
    std::fill(vertices_.begin() + std::ptrdiff_t(end), vertices_.begin() + std::ptrdiff_t(first), 0.0f);
    return static_cast<uint32_t>(first);
}

uint32_t RenderQueue::referVertices(const float* source, uint32_t count, uint32_t sourceStride,
                                    uint32_t stride, float uScale, float vScale) {
    const uint32_t first = reserveVertices(size_t(count) * stride, stride);
    // Ranges are reserved at the end, so references_ stays sorted by firstFloat; writeVertices()
    // and the binary search in copyVertices() depend on that order.
    if (count > 0) references_.push_back({first, count, source, sourceStride, stride, uScale, vScale});
    return first;
}

namespace {

// A referred range as it is drawn. x and y are multiplied by 1 (exact) so that the common
// strides scale each vertex in one vector step.
void convert(const float* __restrict from, uint32_t count, uint32_t fromStride, uint32_t stride, float uScale,
             float vScale, float* __restrict out) {
    const float scale[4] = {1, 1, uScale, vScale};
    // The fifth source float is dropped here, as the drawn layout has no room for it.
    if (stride == 4 && fromStride == 5) {
        for (uint32_t k = 0; k < count; ++k, out += 4, from += 5)
            for (int j = 0; j < 4; ++j) out[j] = from[j] * scale[j];
    } else if (stride == 5 && fromStride == 5) {
        for (uint32_t k = 0; k < count; ++k, out += 5, from += 5) {
            for (int j = 0; j < 4; ++j) out[j] = from[j] * scale[j];
            out[4] = from[4];
        }
    } else {
        // Any other strides: the source vertex must hold at least stride floats, and stride must
        // be at least 4, since floats 2 and 3 are written as texture coordinates.
        for (uint32_t k = 0; k < count; ++k, out += stride, from += fromStride) {
            std::copy(from, from + stride, out);
            out[2] = from[2] * uScale;
            out[3] = from[3] * vScale;
        }
    }
}

}  // namespace

// The output needs room for all of vertices_. `at` is the first float not yet written: stored
// floats before a range are copied, the range itself is converted from its source, and the stored
// tail follows the last range.
void RenderQueue::writeVertices(float* out) const {
    size_t at = 0;
    for (const Reference& r : references_) {
        if (r.firstFloat > at)
            std::memcpy(out + at, vertices_.data() + at, (r.firstFloat - at) * sizeof(float));
        convert(r.source, r.count, r.sourceStride, r.stride, r.uScale, r.vScale, out + r.firstFloat);
        at = size_t(r.firstFloat) + size_t(r.count) * r.stride;
    }
    if (vertices_.size() > at)
        std::memcpy(out + at, vertices_.data() + at, (vertices_.size() - at) * sizeof(float));
}

// Looks up each vertex on its own, because a merged draw may mix referred and stored vertices.
void RenderQueue::copyVertices(const RenderDraw& d, uint32_t first, uint32_t count, float* out) const {
    const uint32_t stride = d.layout.stride;
    for (uint32_t i = first; i < first + count; ++i, out += stride) {
        const size_t at = d.firstFloat + size_t(i) * stride;
        // The last range that starts at or before the vertex.
        auto r = std::upper_bound(references_.begin(), references_.end(), at,
                                  [](size_t f, const Reference& x) { return f < x.firstFloat; });
        if (r != references_.begin()) {
            const Reference& x = *--r;
            // For a range at float 20 with stride 5 and 4 vertices, at = 30 gives k = 2, inside
            // it. At 40, k = 4 is past its end, so the vertex is read from the stored floats.
            const size_t k = (at - x.firstFloat) / x.stride;
            if (k < x.count) {
                convert(x.source + k * x.sourceStride, 1, x.sourceStride, x.stride, x.uScale, x.vScale, out);
                continue;
            }
        }
        std::copy(vertices_.data() + at, vertices_.data() + at + stride, out);
    }
}

void RenderQueue::addDraw(const RenderDraw& draw) {
    // An empty draw leaves no op, so it does not break a batch.
    if (draw.vertexCount == 0) return;
    // Only a draw that is the very last op can be extended; a layer op in between rules it out, as
    // the target changes there.
    RenderDraw* prev = draws_.empty() || ops_.back().kind != Op::DRAW ? nullptr : &draws_.back();
    bool quads = draw.geometry == RenderDraw::Geometry::QUADS;
    if (prev) {
        // COUNT stands for "no break". The tests run in order, and only the first difference found
        // is counted as the cause.
        BatchBreak cause = BatchBreak::COUNT;
        if (!sameTextures(*prev, draw))
            cause = BatchBreak::TEXTURE;
        else if (prev->shader != draw.shader)
            cause = BatchBreak::SHADER;
        else if (prev->blend != draw.blend)
            cause = BatchBreak::BLEND;
        else if (prev->clipped != draw.clipped || (draw.clipped && !(prev->clip == draw.clip)))
            cause = BatchBreak::CLIP;
        else if (!sameState(*prev, draw) || prev->geometry != draw.geometry ||
                 !(prev->layout == draw.layout) ||
                 prev->firstFloat + prev->vertexCount * prev->layout.stride != draw.firstFloat)
            cause = BatchBreak::STATE;
        if (cause == BatchBreak::COUNT) {
            // The same state right after the previous vertices: one draw, opaque only
            // when both parts are.
            prev->opaque = prev->opaque && draw.opaque;
            if (quads) {
                uint32_t before = quadCalls(prev->vertexCount / 4);
                prev->vertexCount += draw.vertexCount;
                // Growing a batch may cross the limit per call: 160 quads plus 20 make 180, which
                // goes from one call to two and adds one SIZE break.
                uint32_t added = quadCalls(prev->vertexCount / 4) - before;
                stats_.drawCalls += added;
                stats_.breaks[static_cast<int>(BatchBreak::SIZE)] += added;
                stats_.quads += draw.vertexCount / 4;
            } else {
                prev->vertexCount += draw.vertexCount;
                stats_.triangles += draw.vertexCount / 3;
            }
            return;
        }
        ++stats_.breaks[static_cast<int>(cause)];
    } else if (!draws_.empty() || layerChanged_) {
        // layerChanged_ covers a layer opened before the first draw, when draws_ is still empty.
        ++stats_.breaks[static_cast<int>(BatchBreak::TARGET)];
    }
    layerChanged_ = false;
    ops_.push_back({Op::DRAW, static_cast<uint32_t>(draws_.size())});
    draws_.push_back(draw);
    if (quads) {
        uint32_t calls = quadCalls(draw.vertexCount / 4);
        stats_.quads += draw.vertexCount / 4;
        stats_.drawCalls += calls;
        // The first call belongs to the break counted above; only the others come from the size
        // limit. 400 quads make 3 calls and 2 SIZE breaks.
        stats_.breaks[static_cast<int>(BatchBreak::SIZE)] += calls - 1;
    } else {
        stats_.triangles += draw.vertexCount / 3;
        stats_.drawCalls += 1;
    }
}

void RenderQueue::beginLayer(const Layer& layer) {
    // Taken before the push, so ops_.size() is the position of this layer's BEGIN_LAYER op, which
    // endLayer() may erase.
    openLayers_.push_back({static_cast<uint32_t>(layers_.size()), ops_.size()});
    ops_.push_back({Op::BEGIN_LAYER, static_cast<uint32_t>(layers_.size())});
    layers_.push_back(layer);
    ++stats_.layers;
    layerChanged_ = true;
}

void RenderQueue::endLayer(bool flatten) {
    // An end without an open layer is ignored.
    if (openLayers_.empty()) return;
    const OpenLayer open = openLayers_.back();
    openLayers_.pop_back();
    layerChanged_ = true;
    // Flattening removes the begin op and adds no end op, so the layer's draws go straight into
    // its parent.
    if (flatten) {
        // The layer keeps its slot (later ops name layers by index) but no op refers to it.
        // The layers still open began before it, so their ops do not move.
        ops_.erase(ops_.begin() + static_cast<std::ptrdiff_t>(open.op));
        --stats_.layers;
        return;
    }
    ops_.push_back({Op::END_LAYER, open.index});
    const Layer& l = layers_[open.index];
    uint32_t passes = l.filters ? static_cast<uint32_t>(l.filters->size()) : 0;
    stats_.filterPasses += passes;
    // The last pass draws into the layer's parent; without passes the layer is composited.
    stats_.drawCalls += passes > 0 ? passes : 1;
}

}  // namespace platform
