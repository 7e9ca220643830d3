/*
 * Supplies the fragment program that ColorSwap drives and exposes its two uniforms by name. The
 * program converts each texel to hue, saturation and value, applies uTime, converts back and then
 * may paint an outline.
 */
#include "source/notes/ColorSwapShader.h"

#include "source/notes/ShaderValues.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

// The header text goes first because the body uses names it doesn't declare, such as bitmap. Hue
// wraps through fract, so a shift of 1.25 looks like 0.25, and a third of a turn takes red to
// green. Saturation is clamped to 0 to 1, value is not. The outline looks at four neighbours three
// texels away, 0.01 in coordinates on a 300 texel texture, and an alpha other than 0 counts.
String ColorSwapShader::fragmentSource() {
    return String(vexel::VxGraphicsShader::FRAGMENT_HEADER) + R"(
uniform vec3 uTime;
uniform bool awesomeOutline;

// Hue in turns; the small terms keep grey and black from dividing by zero.
vec3 rgb2hsv(vec3 c) {
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsv2rgb(vec3 c) {
    vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
    return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

void main(void) {
    vec2 coord = opal_TextureCoordv;
    vec4 color = vexel_texture2D(bitmap, coord);
    vec3 hsv = rgb2hsv(color.rgb);
    hsv.x = hsv.x + uTime.x;
    hsv.y = clamp(hsv.y + uTime.y, 0.0, 1.0);
    hsv.z = hsv.z * (1.0 + uTime.z);
    color = vec4(hsv2rgb(hsv), color.a);

    if (awesomeOutline && color.a <= 0.5) {
        float w = 3.0 / opal_TextureSize.x;
        float h = 3.0 / opal_TextureSize.y;
        if (vexel_texture2D(bitmap, vec2(coord.x + w, coord.y)).a != 0.0 ||
            vexel_texture2D(bitmap, vec2(coord.x - w, coord.y)).a != 0.0 ||
            vexel_texture2D(bitmap, vec2(coord.x, coord.y + h)).a != 0.0 ||
            vexel_texture2D(bitmap, vec2(coord.x, coord.y - h)).a != 0.0)
            color = vec4(1.0, 1.0, 1.0, 1.0);
    }
    gl_FragColor = color;
}
)";
}

// fragmentSource is static, so it can run before the base class is constructed.
ColorSwapShader::ColorSwapShader() : vexel::VxGraphicsShader(String(), fragmentSource()) {}

const vexel::VxPropertyRegistry& ColorSwapShader::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("ColorSwapShader", &vexel::VxGraphicsShader::staticProperties(),
                                      &vexel::vxToParent<ColorSwapShader, vexel::VxGraphicsShader>);
        // These names must match the uniform declarations in fragmentSource.
        for (const char* name : {"uTime", "awesomeOutline"})
            ShaderValues::addUniform<ColorSwapShader>(reg, name);
        return reg;
    }();
    return r;
}

}  // namespace game
