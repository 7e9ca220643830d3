#include "vexel/graphics/tile/VxDrawQuadsItem.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "platform/display/Graphics.h"
#include "platform/display/ShaderParameter.h"
#include "platform/display/Sprite.h"
#include "vexel/VxCamera.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace vexel {

VxDrawQuadsItem::VxDrawQuadsItem() : VxDrawBaseItem(VxDrawItemType::TILES) {}

VxDrawQuadsItem::~VxDrawQuadsItem() = default;

void VxDrawQuadsItem::reset() {
    VxDrawBaseItem::reset();
    nextTyped = nullptr;
    rects.clear();
    transforms.clear();
    alphas.clear();
    if (colorMultipliers) colorMultipliers->clear();
    if (colorOffsets) colorOffsets->clear();
    batchShader = nullptr;
    quadShader = nullptr;
    for (std::vector<Float>& v : batchValues) v.clear();
}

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
}

void VxDrawQuadsItem::addQuad(VxFrame* frame, const VxMatrix& m, const platform::ColorTransform* transform) {
    if (!frame || !frame->frame) return;
    // Pushed one by one: a few inline stores per value once the arrays are warm (they keep
    // their capacity from frame to frame), where a resize would zero them first in a call.
    const VxRect& r = *frame->frame;
    for (Float v : {r.x, r.y, r.width, r.height}) rects.push_back(v);
    for (Float v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) transforms.push_back(v);
    const Float alpha = transform ? transform->alphaMultiplier : 1.0;
    for (Int i = 0; i < VERTICES_PER_QUAD; ++i) alphas.push_back(alpha);

    if (colored || hasColorOffsets) {
        if (!colorMultipliers) colorMultipliers.emplace();
        if (!colorOffsets) colorOffsets.emplace();
        const Float mul[4] = {transform ? transform->redMultiplier : 1,
                              transform ? transform->greenMultiplier : 1,
                              transform ? transform->blueMultiplier : 1, 1};
        const Float off[4] = {transform ? transform->redOffset : 0, transform ? transform->greenOffset : 0,
                              transform ? transform->blueOffset : 0, transform ? transform->alphaOffset : 0};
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
            Float values[VxBatchShader::MAX_VALUES] = {};
            quadShader->writeQuadValues(values);
            addBatchValues(values, 1);
        } else {
            addBatchValues(batchShader->plainValues().data(), 1);
        }
    }
}

void VxDrawQuadsItem::addBatchValues(const Float* values, size_t quads) {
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
    shader = Ref<VxGraphicsShader>(batch);
    batchShader = batch;
    for (std::vector<Float>& list : batchValues) list.clear();
    if (batch && batch->get_drawsPlainQuads()) addBatchValues(batch->plainValues().data(), rects.size() / 4);
}

void VxDrawQuadsItem::setParameterValue(platform::ShaderParameter* parameter, Bool value) {
    if (parameter) parameter->setFirst(value ? 1.0 : 0.0);
}

void VxDrawQuadsItem::render(VxCamera* camera) {
    if (rects.empty() || !camera || !camera->canvas || !graphics) return;
    VxGraphicsShader* s = shader ? shader.get() : graphics->shader.get();
    if (!s || !graphics->bitmap) return;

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
        if (batchShader == s) {
            for (size_t a = 0; a < batchShader->attributes().size(); ++a)
                if (platform::ShaderParameter* ap = batchShader->attributeParameter(a))
                    std::swap(ap->value, batchValues[a]);
        }
    };
    lend();
    setParameterValue(p.hasTransform, true);
    setParameterValue(p.hasColorTransform, withColor);

    // The graphic's own default shader at full alpha without a colour transform shows the
    // bitmap's texels as they are.
    bool showsTexels = !withColor && (!blend || *blend == platform::BlendMode::NORMAL) && batchShader != s &&
                       typeid(*s) == typeid(VxGraphicsShader) && s->get_isDefaultProgram();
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

Int VxDrawQuadsItem::get_numVertices() const {
    return static_cast<Int>(rects.size() / 4) * VERTICES_PER_QUAD;
}

Int VxDrawQuadsItem::get_numTriangles() const { return static_cast<Int>(rects.size() / 4) * 2; }

}  // namespace vexel
