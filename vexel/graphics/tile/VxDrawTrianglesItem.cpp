/*
 * Gathers triangles of one graphic into flat lists of vertices, indices and texture coordinates
 * and draws them in one call. addTriangles appends a whole mesh and takes it back if its box
 * misses the camera, while addQuad writes a frame as two triangles. Both move the write positions
 * along with the lists, so they can be mixed in one batch. Indices count from the start of the
 * batch, which is why each method notes the number of vertices before it adds its own.
 */
#include "vexel/graphics/tile/VxDrawTrianglesItem.h"

#include <cmath>

#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/math/VxMatrix.h"

namespace vexel {

// One point serves every call without a position, so addTriangles sets it to the origin at each
// use.
const Ref<VxPoint>& VxDrawTrianglesItem::get_point() {
    static const Ref<VxPoint> p = VxPoint::get();
    return p;
}

const Ref<VxRect>& VxDrawTrianglesItem::get_rect() {
    static const Ref<VxRect> r = VxRect::get();
    return r;
}

// The size grows before the edge moves, which keeps the far edge in place: a box at x 10 with
// width 5 that takes in x 4 becomes width 11 at x 4, still ending at 15.
VxRect& VxDrawTrianglesItem::inflateBounds(VxRect& b, Float x, Float y) {
    if (x < b.x) {
        b.width += b.x - x;
        b.x = x;
    }
    if (y < b.y) {
        b.height += b.y - y;
        b.y = y;
    }
    if (x > b.x + b.width) b.width = x - b.x;
    if (y > b.y + b.height) b.height = y - b.y;
    return b;
}

VxDrawTrianglesItem::VxDrawTrianglesItem()
    : VxDrawBaseItem(VxDrawItemType::TRIANGLES), bounds(VxRect::get()) {}

// dispose leaves bounds null, so the rectangle isn't put back a second time here.
VxDrawTrianglesItem::~VxDrawTrianglesItem() {
    if (bounds) bounds->put();
}

void VxDrawTrianglesItem::reset() {
    VxDrawBaseItem::reset();
    nextTyped = nullptr;
    vertices.clear();
    indices.clear();
    uvtData.clear();
    colors.clear();
    verticesPosition = indicesPosition = colorsPosition = 0;
}

void VxDrawTrianglesItem::dispose() {
    VxDrawBaseItem::dispose();
    nextTyped = nullptr;
    vertices = {};
    indices = {};
    uvtData = {};
    colors = {};
    if (bounds) bounds->put();
    bounds = nullptr;
}

void VxDrawTrianglesItem::addTriangles(const std::vector<Float>& verts, const std::vector<Int>& idx,
                                       const std::vector<Float>& uvt, const std::vector<Int>* cols,
                                       const Ref<VxPoint>& position, const Ref<VxRect>& cameraBounds) {
    const VxPoint& pos = position ? *position : *get_point()->set(0, 0);
    const VxRect& cam = cameraBounds ? *cameraBounds : *get_rect()->set(0, 0, VxG::width, VxG::height);
    // A disposed item has no rectangle, so an item used again fetches a new one.
    if (!bounds) bounds = VxRect::get();

    // Rounds down to whole pairs: of 7 values, 6 are used.
    const size_t n = verts.size() & ~size_t(1);
    // Must be read before the resize, as the count comes from the size of vertices.
    const Int prevVertices = get_numVertices();
    const size_t start = vertices.size();
    vertices.resize(start + n);
    for (size_t i = 0; i < n; i += 2) {
        const Float x = pos.x + verts[i], y = pos.y + verts[i + 1];
        vertices[start + i] = x;
        vertices[start + i + 1] = y;
        if (i == 0)
            bounds->set(x, y, 0, 0);
        else
            inflateBounds(*bounds, x, y);
    }

    // Touching edges don't count as overlap. The test of n keeps an empty mesh from being judged
    // by the box of the mesh before it.
    const Bool overlaps = n > 0 && cam.x < bounds->x + bounds->width && cam.x + cam.width > bounds->x &&
                          cam.y < bounds->y + bounds->height && cam.y + cam.height > bounds->y;
    if (!overlaps) {
        // Nothing but the vertices was added so far, so cutting them off undoes the call.
        vertices.resize(start);
    } else {
        uvtData.insert(uvtData.end(), uvt.begin(), uvt.end());
        // After 4 earlier vertices the indices 0, 1, 2 become 4, 5, 6.
        for (Int i : idx) indices.push_back(i + prevVertices);
        if (colored && cols) {
            const size_t m = std::min(n / 2, cols->size());
            colors.insert(colors.end(), cols->begin(), cols->begin() + static_cast<std::ptrdiff_t>(m));
            colorsPosition += static_cast<Int>(m);
        }
        verticesPosition += static_cast<Int>(n);
        indicesPosition += static_cast<Int>(idx.size());
    }
    // Done last because pos and cam refer to these objects up to here.
    if (position) position->putWeak();
    if (cameraBounds) cameraBounds->putWeak();
}

void VxDrawTrianglesItem::addQuad(VxFrame* frame, const VxMatrix& m,
                                  const platform::ColorTransform* transform) {
    if (!frame || !frame->frame || !frame->uv) return;
    const size_t v = static_cast<size_t>(verticesPosition), i = static_cast<size_t>(indicesPosition),
                 c = static_cast<size_t>(colorsPosition);
    // Taken before vertices grows, so that k is the index of the quad's first corner.
    const Int k = get_numVertices();
    const Float w = frame->frame->width, h = frame->frame->height;
    const VxRect& uv = *frame->uv;

    if (vertices.size() < v + 8) vertices.resize(v + 8);
    if (uvtData.size() < v + 8) uvtData.resize(v + 8);
    const Float cx[4] = {0, w, w, 0}, cy[4] = {0, 0, h, h};
    for (int j = 0; j < 4; ++j) {
        vertices[v + 2 * j] = m.a * cx[j] + m.c * cy[j] + m.tx;
        vertices[v + 2 * j + 1] = m.b * cx[j] + m.d * cy[j] + m.ty;
    }
    // The width and height of uv are used as the right and bottom coordinates, not as sizes.
    const Float uvs[8] = {uv.x, uv.y, uv.width, uv.y, uv.width, uv.height, uv.x, uv.height};
    for (int j = 0; j < 8; ++j) uvtData[v + j] = uvs[j];

    if (indices.size() < i + 6) indices.resize(i + 6);
    // The two triangles share the diagonal from corner 0 to corner 2; with k = 4 the indices are
    // 4, 5, 6, 6, 7, 4.
    const Int quad[6] = {k, k + 1, k + 2, k + 2, k + 3, k};
    for (int j = 0; j < 6; ++j) indices[i + j] = quad[j];

    if (colored) {
        // Rounds to the nearest step and clamps: 0.5 gives 128, 2 gives 255 and a negative
        // multiplier 0.
        auto channel = [](Float mul) {
            return static_cast<uint32_t>(std::clamp(num::floorInt(mul * 255 + 0.5), 0, 255));
        };
        const uint32_t argb = channel(transform ? transform->alphaMultiplier : 1) << 24 |
                              channel(transform ? transform->redMultiplier : 1) << 16 |
                              channel(transform ? transform->greenMultiplier : 1) << 8 |
                              channel(transform ? transform->blueMultiplier : 1);
        if (colors.size() < c + 4) colors.resize(c + 4);
        for (int j = 0; j < 4; ++j) colors[c + j] = static_cast<Int>(argb);
        colorsPosition += 4;
    }
    verticesPosition += 8;
    indicesPosition += 6;
}

void VxDrawTrianglesItem::render(VxCamera* camera) {
    if (!VxG::renderTile() || get_numTriangles() <= 0 || !camera || !camera->canvas || !graphics ||
        !graphics->bitmap)
        return;
    platform::Graphics& g = *camera->canvas->get_graphics();
    g.beginBitmapFill(graphics->bitmap, nullptr, true, camera->antialiasing || antialiasing);
    // Without culling, quads mirrored by their matrix are drawn too, although their corners run
    // the other way round.
    g.drawTriangles(vertices, &indices, &uvtData, platform::TriangleCulling::NONE);
    g.endFill();
    VxDrawBaseItem::render(camera);
}

}  // namespace vexel
