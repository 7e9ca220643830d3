/*
 * Builds the GLSL that recolours a texture, as two programs: one reads the palette from uniforms,
 * the other from per-quad attributes, so quads with different palettes can share a batch. Both
 * embed the text made by recolour(). For a batch, writeQuadValues() copies the current uniform
 * lists into eleven floats, whose order must match the attribute list in batchShader() and the
 * varyings read by the batch fragment program.
 */
#include "source/notes/RGBPaletteShader.h"

#include <vector>

#include "platform/display/ShaderParameter.h"
#include "source/notes/ShaderValues.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {

// The recolouring of one texel, shared by the uniform program and the batch program so that
// both compute the very same thing; r, g, b and mult name where each reads its values.
String recolour(const char* r, const char* g, const char* b, const char* mult) {
    const String R(r), G(g), B(b), M(mult);
    // Each texel channel weighs one palette colour. A texel (0.5, 0.5, 0) with r (1, 1, 0) and g
    // (0, 1, 1) sums to (0.5, 1, 0.5); at mult 0.5 it mixes with the texel to (0.5, 0.75, 0.25).
    // The min caps sums above 1, and alpha stays the texel's own.
    return "vec4 paletteColor(vec2 coord) {\n"
           "    vec4 color = vexel_texture2D(bitmap, coord);\n"
           "    if (!hasTransform) return color;\n"
           "    if (color.a == 0.0 || " +
           M +
           " == 0.0) return color * opal_Alphav;\n"
           "    vec4 recoloured = vec4(min(color.r * " +
           R + " + color.g * " + G + " + color.b * " + B +
           ", vec3(1.0)), color.a);\n"
           "    color = mix(color, recoloured, " +
           M +
           ");\n"
           "    if (color.a > 0.0) return color;\n"
           "    return vec4(0.0, 0.0, 0.0, 0.0);\n"
           "}\n";
}

// The batch program's vertex stage passes the per-quad values on to the fragment stage.
String batchVertexSource() {
    return String(vexel::VxGraphicsShader::VERTEX_HEADER) +
           "attribute vec4 paletteR;\n"
           "attribute vec4 paletteG;\n"
           "attribute vec3 paletteB;\n"
           "varying vec4 paletteRv;\n"
           "varying vec4 paletteGv;\n"
           "varying vec3 paletteBv;\n"
           "\nvoid main(void) {\n" +
           vexel::VxGraphicsShader::VERTEX_BODY +
           "    paletteRv = paletteR;\n"
           "    paletteGv = paletteG;\n"
           "    paletteBv = paletteB;\n"
           "}\n";
}

String batchFragmentSource() {
    // The alpha slots of the two vec4 varyings carry the scalars: paletteRv.a is mult and
    // paletteGv.a is the enabled flag. The flag is written as 0 or 1, so 0.5 separates the two
    // cases.
    return String(vexel::VxGraphicsShader::FRAGMENT_HEADER) +
           "varying vec4 paletteRv;\n"
           "varying vec4 paletteGv;\n"
           "varying vec3 paletteBv;\n\n" +
           recolour("paletteRv.rgb", "paletteGv.rgb", "paletteBv", "paletteRv.a") +
           "\nvoid main(void) {\n"
           "    if (paletteGv.a < 0.5) {\n" +
           vexel::VxGraphicsShader::FRAGMENT_BODY +
           "        return;\n"
           "    }\n"
           "    gl_FragColor = paletteColor(opal_TextureCoordv);\n"
           "}\n";
}

}  // namespace

String RGBPaletteShader::fragmentSource() {
    return String(vexel::VxGraphicsShader::FRAGMENT_HEADER) +
           "uniform vec3 r;\n"
           "uniform vec3 g;\n"
           "uniform vec3 b;\n"
           "uniform float mult;\n\n" +
           recolour("r", "g", "b", "mult") +
           "\nvoid main(void) {\n"
           "    gl_FragColor = paletteColor(opal_TextureCoordv);\n"
           "}\n";
}

RGBPaletteShader::RGBPaletteShader() : vexel::VxGraphicsShader(String(), fragmentSource()) {}

// Created on the first call and shared from then on. The last list holds the values of a quad
// without a palette, in attribute order: red and mult 1, green and enabled 0, then blue.
vexel::VxBatchShader& RGBPaletteShader::batchShader() {
    // Plain quads: enabled 0, which draws the texel as the default shader does.
    static Ref<vexel::VxBatchShader> s = platform::makeRef<vexel::VxBatchShader>(
        batchVertexSource(), batchFragmentSource(),
        std::vector<vexel::VxBatchShader::Attribute>{{"paletteR", 4}, {"paletteG", 4}, {"paletteB", 3}},
        std::vector<Float>{1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1});
    return *s;
}

// Looks the uniforms up by name only when the source version differs from the one last seen, so
// writing a quad normally costs no search and no pointer is kept across versions.
void RGBPaletteShader::findParameters() {
    if (_parametersVersion == sourceVersion()) return;
    _parametersVersion = sourceVersion();
    _r = parameter("r");
    _g = parameter("g");
    _b = parameter("b");
    _mult = parameter("mult");
}

// Fills values[0] to values[10], so the caller must provide room for eleven floats.
void RGBPaletteShader::writeQuadValues(Float* values) {
    findParameters();
    auto put = [](const platform::ShaderParameter* p, Float* out, size_t n) {
        // A missing uniform or a list that is too short yields 0 for the absent components; an
        // empty mult list therefore draws the image's own colours.
        for (size_t i = 0; i < n; ++i) out[i] = p && i < p->value.size() ? p->value[i] : 0.0;
    };
    put(_r, values, 3);
    put(_mult, values + 3, 1);
    put(_g, values + 4, 3);
    values[7] = 1;
    put(_b, values + 8, 3);
}

const vexel::VxPropertyRegistry& RGBPaletteShader::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("RGBPaletteShader", &vexel::VxGraphicsShader::staticProperties(),
                                      &vexel::vxToParent<RGBPaletteShader, vexel::VxGraphicsShader>);
        // String literals are needed here, since addUniform() keeps the pointer and not a copy of
        // the text.
        for (const char* name : {"r", "g", "b", "mult"})
            ShaderValues::addUniform<RGBPaletteShader>(reg, name);
        return reg;
    }();
    return r;
}

}  // namespace game
