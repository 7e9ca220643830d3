/*
 * Collects quads that share one graphic and draws them with a single shader fill. A batch works in
 * one of two modes, picked by finished before its first quad: lists of rectangles, matrices and
 * per-corner values that render hands to drawQuads, or ready corner vertices that renderFinished
 * hands to drawVertexQuads. The finished mode parks its first quad in _first and moves it to the
 * vertices or to the lists when one of them is needed. becomeShared turns either mode into lists
 * for a batch shader. The flags _lists and _extraLists record what was touched, so that a reset
 * between batches clears no more than that.
 */
#include "vexel/graphics/tile/VxDrawQuadsItem.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/ShaderParameter.h"
#include "platform/display/Sprite.h"
#include "vexel/VxCamera.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace vexel {

namespace {
// A quad's colour multipliers and offsets per channel (alpha's multiplier lives in the alphas).
void colorTerms(const platform::ColorTransform* t, Float (&mul)[4], Float (&off)[4]) {
    // Without a transform the terms are neutral: multipliers 1, offsets 0. The fourth multiplier
    // stays 1 because the alpha reaches the shader through the alphas; putting it here too would
    // apply it twice, and an alpha of 0.5 would show as 0.25.
    mul[0] = t ? t->redMultiplier : 1;
    mul[1] = t ? t->greenMultiplier : 1;
    mul[2] = t ? t->blueMultiplier : 1;
    mul[3] = 1;
    off[0] = t ? t->redOffset : 0;
    off[1] = t ? t->greenOffset : 0;
    off[2] = t ? t->blueOffset : 0;
    off[3] = t ? t->alphaOffset : 0;
}
}  // namespace

// canFinish tests this before anything else, so a change affects later answers of canFinish and
// not a batch whose finished flag is already set.
Bool VxDrawQuadsItem::finishPlainQuads = true;

VxDrawQuadsItem::VxDrawQuadsItem() : VxDrawBaseItem(VxDrawItemType::TILES) {}

VxDrawQuadsItem::~VxDrawQuadsItem() = default;

// Clearing keeps the capacity of the lists for the next batch. Code that fills a list must set
// _lists or _extraLists as well, or its values would survive into the next batch.
void VxDrawQuadsItem::reset() {
    VxDrawBaseItem::reset();
    nextTyped = nullptr;
    batchShader = nullptr;
    quadShader = nullptr;
    finished = false;
    _opaqueAlphas = true;
    _finishedQuads = 0;
    // A batch of one finished quad used no list.
    if (_lists) {
        rects.clear();
        transforms.clear();
        alphas.clear();
        vertices.clear();
        quadAlphas.clear();
        _lists = false;
    }
    // The colour and shader lists have their own flag, so a plain batch doesn't walk through every
    // entry of batchValues.
    if (_extraLists) {
        if (colorMultipliers) colorMultipliers->clear();
        if (colorOffsets) colorOffsets->clear();
        for (std::vector<Float>& v : batchValues) v.clear();
        _extraLists = false;
    }
}

// Unlike reset, this also drops the shader reference and clears every list whatever the flags say.
// The optional colour lists are destroyed here and made again by the next coloured quad.
void VxDrawQuadsItem::dispose() {
    VxDrawBaseItem::dispose();
    nextTyped = nullptr;
    shader = nullptr;
    rects = {};
    transforms = {};
    alphas = {};
    colorMultipliers.reset();
    colorOffsets.reset();
    batchShader = nullptr;
    quadShader = nullptr;
    for (std::vector<Float>& v : batchValues) v = {};
    finished = false;
    vertices = {};
    quadAlphas = {};
    _opaqueAlphas = true;
    _lists = false;
    _extraLists = false;
    _finishedQuads = 0;
}

void VxDrawQuadsItem::addQuad(VxFrame* frame, const VxMatrix& m, const platform::ColorTransform* transform) {
    if (!frame || !frame->frame) return;
    if (finished) {
        addFinishedQuad(*frame->frame, m, transform ? transform->alphaMultiplier : 1.0);
        return;
    }
    // Pushed one by one: a few inline stores per value once the arrays are warm (they keep
    // their capacity from frame to frame), where a resize would zero them first in a call.
    _lists = true;
    // Pooled items serve batches of every size in turn: each starts with room for a few
    // dozen quads, so the pool stops growing soon instead of item by item.
    if (rects.size() == rects.capacity()) {
        // The list holds 4 values per quad, so half its size is twice its quads. An empty item
        // gets room for 64 quads (256 rectangle values); when those are full, 256 / 2 gives room
        // for 128. Transforms and alphas are reserved for the same number of quads.
        constexpr size_t FIRST_QUADS = 64;
        const size_t quads = std::max(FIRST_QUADS, rects.size() / 2);
        rects.reserve(4 * quads);
        transforms.reserve(6 * quads);
        alphas.reserve(VERTICES_PER_QUAD * quads);
    }
    const VxRect& r = *frame->frame;
    for (Float v : {r.x, r.y, r.width, r.height}) rects.push_back(v);
    for (Float v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) transforms.push_back(v);
    const Float alpha = transform ? transform->alphaMultiplier : 1.0;
    for (Int i = 0; i < VERTICES_PER_QUAD; ++i) alphas.push_back(alpha);

    // Entries are matched to quads by position alone. The two flags therefore have to hold from
    // the first quad of a batch on: set halfway, the colours would belong to earlier quads.
    if (colored || hasColorOffsets) {
        _extraLists = true;
        if (!colorMultipliers) colorMultipliers.emplace();
        if (!colorOffsets) colorOffsets.emplace();
        Float mul[4], off[4];
        colorTerms(transform, mul, off);
        std::vector<Float>& muls = *colorMultipliers;
        std::vector<Float>& offs = *colorOffsets;
        for (Int i = 0; i < VERTICES_PER_QUAD; ++i)
            for (int c = 0; c < 4; ++c) {
                muls.push_back(mul[c]);
                offs.push_back(off[c]);
            }
    }

    if (batchShader) {
        if (quadShader) {
            // The values start at 0, so whatever the quad's shader leaves unwritten goes into the
            // batch as 0.
            Float values[VxBatchShader::MAX_VALUES] = {};
            quadShader->writeQuadValues(values);
            addBatchValues(values, 1);
        } else {
            addBatchValues(batchShader->plainValues().data(), 1);
        }
    }
}

// Does the work of n addQuad calls with each list grown once. The returned pointer leads to 6 * n
// zeros at the end of transforms, which the caller must fill before anything else is added, since
// another growth could move the list.
Float* VxDrawQuadsItem::growQuads(const VxRect& r, const platform::ColorTransform* transform, Int n) {
    const auto quads = static_cast<size_t>(n);
    _lists = true;
    auto grow = [](std::vector<Float>& list, size_t by) {
        const size_t at = list.size();
        list.resize(at + by);
        return list.data() + at;
    };
    // The rectangles grow before the shader values because addBatchValues sizes its reserve by the
    // capacity of rects.
    Float* rect = grow(rects, 4 * quads);
    for (size_t q = 0; q < quads; ++q, rect += 4) {
        rect[0] = r.x;
        rect[1] = r.y;
        rect[2] = r.width;
        rect[3] = r.height;
    }
    const Float alpha = transform ? transform->alphaMultiplier : 1.0;
    std::fill_n(grow(alphas, VERTICES_PER_QUAD * quads), VERTICES_PER_QUAD * quads, alpha);
    if (colored || hasColorOffsets) {
        _extraLists = true;
        if (!colorMultipliers) colorMultipliers.emplace();
        if (!colorOffsets) colorOffsets.emplace();
        Float mul[4], off[4];
        colorTerms(transform, mul, off);
        Float* muls = grow(*colorMultipliers, 4 * VERTICES_PER_QUAD * quads);
        Float* offs = grow(*colorOffsets, 4 * VERTICES_PER_QUAD * quads);
        for (size_t k = 0; k < VERTICES_PER_QUAD * quads; ++k, muls += 4, offs += 4)
            for (int c = 0; c < 4; ++c) {
                muls[c] = mul[c];
                offs[c] = off[c];
            }
    }
    if (batchShader) {
        if (quadShader) {
            Float values[VxBatchShader::MAX_VALUES] = {};
            quadShader->writeQuadValues(values);
            addBatchValues(values, quads);
        } else {
            addBatchValues(batchShader->plainValues().data(), quads);
        }
    }
    return grow(transforms, 6 * quads);
}

// Moves the parked quad into the vertices as 4 corners of 5 floats. Both canShare and
// addFinishedQuad may ask for this while the count is still 1, so a second call must find the
// vertices filled and do nothing; otherwise the alpha would be listed twice.
void VxDrawQuadsItem::finishFirstQuad() {
    if (!vertices.empty()) return;
    _lists = true;
    const Float* f = _first;
    quadAlphas.push_back(f[10]);
    vertices.resize(4 * FINISHED_STRIDE);
    writeCorners(vertices.data(), f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10]);
}

// Splits the eleven parked values into the three lists drawQuads works from: 4 of rectangle, 6 of
// matrix and the alpha once per corner. If the rectangles are already there, as on a repeated
// render, they are kept.
void VxDrawQuadsItem::firstQuadToLists() {
    if (!rects.empty()) return;
    _lists = true;
    rects.assign(_first, _first + 4);
    transforms.assign(_first + 4, _first + 10);
    alphas.assign(VERTICES_PER_QUAD, _first[10]);
}

// Looks at the corners instead of the matrices, which a finished batch no longer has. A quad is
// unturned when its top right corner has the y of the top left one and its bottom left corner has
// the x of the top left one. A quad 32 wide with b = 0.5 has its top right corner 16 lower, so the
// answer is false.
Bool VxDrawQuadsItem::canShare() {
    if (!finished) return true;
    if (_finishedQuads == 1) finishFirstQuad();
    constexpr size_t S = FINISHED_STRIDE;
    for (size_t at = 0; at + 4 * S <= vertices.size(); at += 4 * S) {
        const float* v = vertices.data() + at;
        if (v[S + 1] != v[1] || v[3 * S] != v[0]) return false;
    }
    return true;
}

// The values lie one attribute after another, and each attribute's group is repeated for every
// corner of every quad. With attributes of 2 and 1 components and 3 quads there are 12 corners:
// the first list gains 24 values from values[0] and values[1], the second 12 from values[2].
void VxDrawQuadsItem::addBatchValues(const Float* values, size_t quads) {
    _extraLists = true;
    const std::vector<VxBatchShader::Attribute>& attributes = batchShader->attributes();
    const Float* v = values;
    const size_t corners = quads * VERTICES_PER_QUAD;
    for (size_t a = 0; a < attributes.size(); ++a) {
        const size_t n = static_cast<size_t>(attributes[a].components);
        std::vector<Float>& list = batchValues[a];
        // Written in place: a few values per corner, where an insert per corner would cost a
        // call each.
        const size_t at = list.size();
        // Room for as many quads as the rectangles have held, at once: the lists of an item
        // serve whichever shader it batches next, so they would each grow on their own.
        if (at + n * corners > list.capacity())
            list.reserve(std::max(at + n * corners,
                                  n * static_cast<size_t>(VERTICES_PER_QUAD) * (rects.capacity() / 4)));
        list.resize(at + n * corners);
        Float* out = list.data() + at;
        for (size_t k = 0; k < corners; ++k, out += n)
            for (size_t c = 0; c < n; ++c) out[c] = v[c];
        v += n;
    }
}

void VxDrawQuadsItem::becomeShared(VxBatchShader* batch) {
    // A single quad may still be in _first alone, and the loop below reads the vertices, so it has
    // to be written out first.
    if (finished && _finishedQuads == 1) finishFirstQuad();
    _lists = true;
    if (finished) {
        // Back to rectangles and matrices, from the corners. Exact for unturned quads (the
        // camera shares only those): the renderer gets the same floats again.
        finished = false;
        rects.clear();
        transforms.clear();
        alphas.clear();
        const float* v = vertices.data();
        for (Int q = 0; q < _finishedQuads; ++q, v += 4 * FINISHED_STRIDE) {
            const float* c1 = v + FINISHED_STRIDE;
            const float* c2 = v + 2 * FINISHED_STRIDE;
            const float* c3 = v + 3 * FINISHED_STRIDE;
            // The u and v coordinates are in texels, so the opposite corners give back the
            // rectangle's size. With u from 16 to 48 and x from 100 to 164, w is 32 and a is (164
            // - 100) / 32 = 2.
            const Float w = Float(c2[2]) - v[2], h = Float(c2[3]) - v[3];
            for (Float x : {Float(v[2]), Float(v[3]), w, h}) rects.push_back(x);
            // A side of length 0 puts its corners in one place whatever the scale, so 1 stands in
            // and the division by 0 is avoided.
            const Float a = w != 0 ? (c1[0] - Float(v[0])) / w : 1,
                        d = h != 0 ? (c3[1] - Float(v[1])) / h : 1;
            for (Float x : {a, 0.0, 0.0, d, Float(v[0]), Float(v[1])}) transforms.push_back(x);
            for (Int k = 0; k < VERTICES_PER_QUAD; ++k) alphas.push_back(quadAlphas[size_t(q)]);
        }
        vertices.clear();
        quadAlphas.clear();
        _finishedQuads = 0;
    }
    shader = Ref<VxGraphicsShader>(batch);
    batchShader = batch;
    // Values of an earlier batch shader would shift those of this one, so the lists start empty.
    for (std::vector<Float>& list : batchValues) list.clear();
    _extraLists = true;
    // This comes after the rebuild because the number of quads is taken from rects. Each earlier
    // quad needs its values before later ones are added, or the two would no longer line up.
    if (batch && batch->get_drawsPlainQuads()) addBatchValues(batch->plainValues().data(), rects.size() / 4);
}

void VxDrawQuadsItem::setParameterValue(platform::ShaderParameter* parameter, Bool value) {
    if (parameter) parameter->setFirst(value ? 1.0 : 0.0);
}

// Finished vertices carry one extra value, the alpha. The shader must therefore take alpha as a
// single per-vertex number, and its other per-vertex parameters must hold no values, since there
// would be no place for them in the vertices.
Bool VxDrawQuadsItem::canFinish(VxGraphic* graphic, VxGraphicsShader* shader) {
    if (!finishPlainQuads) return false;
    // Past this many rows a renderer may draw the bitmap in strips, from each quad's
    // rectangle and matrix.
    constexpr Int MAX_ROWS = 4096;
    VxGraphicsShader* s = shader ? shader : graphic ? graphic->shader.get() : nullptr;
    if (!s || !graphic || !graphic->bitmap || graphic->bitmap->get_height() > MAX_ROWS) return false;
    const VxGraphicsShader::Parameters& b = s->batchParameters();
    if (!b.alphaPerVertex) return false;
    // The array stops at MAX_OTHER_ATTRIBUTES while the count goes on, so a larger count means the
    // array is incomplete and all parameters are searched instead.
    if (b.otherAttributeCount > VxGraphicsShader::Parameters::MAX_OTHER_ATTRIBUTES) {
        for (const Ref<platform::ShaderParameter>& p : s->parameters())
            if (p->perVertex && p.get() != b.alpha && !p->value.empty()) return false;
        return true;
    }
    for (int i = 0; i < b.otherAttributeCount; ++i)
        if (!b.otherAttributes[i]->value.empty()) return false;
    return true;
}

// A finished batch needs its own counter: its first quad may be in neither rects nor vertices.
Int VxDrawQuadsItem::quadCount() const {
    return finished ? _finishedQuads : static_cast<Int>(rects.size() / 4);
}

void VxDrawQuadsItem::renderFinished(VxCamera* camera, VxGraphicsShader* s) {
    const VxGraphicsShader::Parameters& p = s->batchParameters();
    if (!p.alpha) return;
    if (p.bitmap) {
        p.bitmap->input = graphics->bitmap;
        p.bitmap->filter = camera->antialiasing || antialiasing ? platform::TextureFilter::LINEAR
                                                                : platform::TextureFilter::NEAREST;
    }
    setParameterValue(p.hasTransform, true);
    setParameterValue(p.hasColorTransform, false);
    // The exact type is compared, so a subclass doesn't qualify even with the default sources. One
    // alpha other than 1 in the batch has already cleared _opaqueAlphas.
    const bool showsTexels = _opaqueAlphas && (!blend || *blend == platform::BlendMode::NORMAL) &&
                             typeid(*s) == typeid(VxGraphicsShader) && s->get_isDefaultProgram();
    platform::VertexLayout layout;
    // Describes the vertices that writeCorners lays down: five floats each, with the alpha as one
    // value at index 4, after x, y, u and v.
    layout.stride = FINISHED_STRIDE;
    layout.count = 1;
    layout.attributes[0] = {p.alpha->declaration, 1, 4};
    platform::Graphics& g = *camera->canvas->get_graphics();
    g.overrideBlendMode(blend);
    g.beginShaderFill(Ref<platform::Shader>(s), showsTexels);
    g.drawVertexQuads(vertices, layout, &quadAlphas);
    VxDrawBaseItem::render(camera);
}

void VxDrawQuadsItem::render(VxCamera* camera) {
    if (!camera || !camera->canvas || !graphics) return;
    VxGraphicsShader* s = shader ? shader.get() : graphics->shader.get();
    if (!s || !graphics->bitmap) return;
    if (finished && _finishedQuads > 1) {
        renderFinished(camera, s);
        return;
    }
    // A finished quad on its own is drawn from the lists, so this has to run before the test for
    // empty rects, which would otherwise drop it.
    if (finished && _finishedQuads == 1) firstQuadToLists();
    if (rects.empty()) return;

    const VxGraphicsShader::Parameters& p = s->batchParameters();
    if (p.bitmap) {
        p.bitmap->input = graphics->bitmap;
        p.bitmap->filter = camera->antialiasing || antialiasing ? platform::TextureFilter::LINEAR
                                                                : platform::TextureFilter::NEAREST;
    }
    const Bool withColor = colored || hasColorOffsets;
    // The batch's arrays are lent to the shader for the fill, which copies them, and taken
    // back: nothing is copied twice and the shader keeps no values of another batch.
    auto lend = [&] {
        if (p.alpha) std::swap(p.alpha->value, alphas);
        if (withColor && colorMultipliers && colorOffsets) {
            if (p.colorMultiplier) std::swap(p.colorMultiplier->value, *colorMultipliers);
            if (p.colorOffset) std::swap(p.colorOffset->value, *colorOffsets);
        }
        // The batch values match the attributes of batchShader, so they are lent only if that is
        // the shader drawing now.
        if (batchShader == s) {
            for (size_t a = 0; a < batchShader->attributes().size(); ++a)
                if (platform::ShaderParameter* ap = batchShader->attributeParameter(a))
                    std::swap(ap->value, batchValues[a]);
        }
    };
    // Swapping is its own inverse: the same call lends the lists here and takes them back after
    // the draw. A return between the two would leave the batch's values in the shader and the
    // shader's in the batch.
    lend();
    setParameterValue(p.hasTransform, true);
    setParameterValue(p.hasColorTransform, withColor);

    // The graphic's own default shader at full alpha without a colour transform shows the
    // bitmap's texels as they are.
    bool showsTexels = !withColor && (!blend || *blend == platform::BlendMode::NORMAL) && batchShader != s &&
                       typeid(*s) == typeid(VxGraphicsShader) && s->get_isDefaultProgram();
    // The alphas are in the shader at this point, so the loop reads them there and not from the
    // item's own list, which holds what the shader had before.
    if (showsTexels && p.alpha)
        for (Float a : p.alpha->value)
            if (a != 1) {
                showsTexels = false;
                break;
            }
    platform::Graphics& g = *camera->canvas->get_graphics();
    g.overrideBlendMode(blend);
    g.beginShaderFill(Ref<platform::Shader>(s), showsTexels);
    g.drawQuads(rects, nullptr, &transforms);
    lend();

    VxDrawBaseItem::render(camera);
}

Int VxDrawQuadsItem::get_numVertices() const { return quadCount() * VERTICES_PER_QUAD; }

Int VxDrawQuadsItem::get_numTriangles() const { return quadCount() * 2; }

}  // namespace vexel
