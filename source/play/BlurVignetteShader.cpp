/*
 * Draws a picture with its red and blue pulled apart sideways, a small diagonal blur and an edge
 * vignette, all driven by the darkness uniform. A caller sets strenghValue and then calls update()
 * to push it to the shader; a darkness set directly lasts only until the next update(). The
 * whiteVignette flag picks whether the colour is divided or multiplied by the edge factor b.
 */
#include "source/play/BlurVignetteShader.h"

#include "platform/display/ShaderParameter.h"
#include "source/notes/ShaderValues.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {

// b reaches 0 and below only when darkness exceeds about 1.094; the white vignette divides
// by it, so it is kept above a small floor.
const char* const kMain = R"(
uniform float darkness;
uniform bool whiteVignette;

void main(void) {
    vec2 uv = opal_TextureCoordv;
    vec2 size = opal_TextureSize;
    float redShift = 20.0 * darkness;
    float greenShift = 0.0;
    float blueShift = -20.0 * darkness;
    vec4 col = texture2D(bitmap, uv);
    float d = distance(uv, vec2(0.5, 0.5));
    float b = 1.0 - darkness;
    if (d < 0.25) {
        b = 1.0;
    } else if (d < 0.75) {
        b = 1.0 - ((d - 0.25) / 0.5) * darkness;
    }
    float spread = (uv.x - 0.5) * 4.0;
    redShift = redShift / size.x * spread * b;
    greenShift = greenShift / size.x * spread * b;
    blueShift = blueShift / size.x * spread * b;
    col.r = texture2D(bitmap, vec2(uv.x + redShift, uv.y)).r;
    col.g = texture2D(bitmap, vec2(uv.x + greenShift, uv.y)).g;
    col.b = texture2D(bitmap, vec2(uv.x + blueShift, uv.y)).b;
    vec2 off = vec2(20.0 * (1.0 - b)) / size;
    col += texture2D(bitmap, uv) * 0.29411764705882354 + texture2D(bitmap, uv + off) * 0.35294117647058826 +
           texture2D(bitmap, uv - off) * 0.35294117647058826;
    vec4 outColor = whiteVignette ? col * (1.0 / max(b, 0.0001)) : col * b;
    gl_FragColor = outColor * 0.5;
}
)";

}  // namespace

BlurVignetteShader::BlurVignetteShader()
    : VxGraphicsShader(platform::String(),
                       platform::String(vexel::VxGraphicsShader::FRAGMENT_HEADER) + kMain) {
    // At darkness 0 the factor b is 1 everywhere and the shifts and blur offset are 0. The blur
    // weights sum to 1, so the colour is added to itself and then halved: the picture starts
    // unchanged.
    set_darkness(0);
    set_whiteVignette(false);
}

// With strength 0.5, the middle of the right edge (d = 0.5) gets b = 1 - 0.5 * 0.5 = 0.75. Red is
// then read 10 * 2 * 0.75 = 15 texels away and the blur samples lie 5 texels off.
void BlurVignetteShader::update() { set_darkness(strenghValue); }

platform::Float BlurVignetteShader::get_darkness() {
    // A uniform that is missing and one that holds no value yet both read as 0.
    platform::ShaderParameter* p = parameter("darkness");
    return p && !p->value.empty() ? p->value[0] : 0;
}

void BlurVignetteShader::set_darkness(platform::Float value) {
    if (platform::ShaderParameter* p = parameter("darkness")) p->setFloat(value);
}

bool BlurVignetteShader::get_whiteVignette() {
    platform::ShaderParameter* p = parameter("whiteVignette");
    return p && p->getBool();
}

void BlurVignetteShader::set_whiteVignette(bool value) {
    if (platform::ShaderParameter* p = parameter("whiteVignette")) p->setBool(value);
}

// Each uniform by name is the list of its values (one number; the flag as 0 or 1).
const vexel::VxPropertyRegistry& BlurVignetteShader::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("BlurVignetteShader", &vexel::VxGraphicsShader::staticProperties(),
                                      &vexel::vxToParent<BlurVignetteShader, vexel::VxGraphicsShader>);
        vexel::VxPropertyRegistry::Builder<BlurVignetteShader>(reg)
            .field("strenghValue", &BlurVignetteShader::strenghValue)
            .method("update", &BlurVignetteShader::update);
        for (const char* name : {"darkness", "whiteVignette"})
            ShaderValues::addUniform<BlurVignetteShader>(reg, name);
        return reg;
    }();
    return r;
}

}  // namespace game
