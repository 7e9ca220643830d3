#pragma once

#include <cstdint>

#include "vexel/graphics/tile/VxBatchShader.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/util/VxPropertyTarget.h"

namespace game {

using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// Recolours by channel weight: where the image is red it paints `r`, green `g`, blue `b`
// (premultiplied, each component at most 1), mixed with the image's own colour by `mult`.
// Uniforms r, g, b (vec3) and mult (float); an RGBPalette writes them.
//
// Quads of every palette shader join one batch (batchShader()), drawn by a program that reads
// the same four values per quad, and a fifth, `enabled`, that lets quads without a shader
// draw plainly in it: notes of four lanes in draw order stay one draw call.
class RGBPaletteShader : public vexel::VxGraphicsShader {
    VX_PROPERTIES(RGBPaletteShader)
public:
    RGBPaletteShader();

    // The shared batch shader of every palette shader.
    static vexel::VxBatchShader& batchShader();
    // The per-pixel program: header, uniforms, main.
    static String fragmentSource();

    vexel::VxBatchShader* get_batchShader() override { return &batchShader(); }
    // r.rgb and mult, g.rgb and 1 (enabled), b.rgb: read from the uniforms' value lists.
    void writeQuadValues(Float* values) override;

private:
    platform::ShaderParameter* _r = nullptr;
    platform::ShaderParameter* _g = nullptr;
    platform::ShaderParameter* _b = nullptr;
    platform::ShaderParameter* _mult = nullptr;
    uint32_t _parametersVersion = UINT32_MAX;
    void findParameters();
};

}  // namespace game
