/*
 * Supplies a fragment shader that blends each pixel with its grey value, controlled by one
 * uniform. The amount is the share of colour kept, not removed: 0 gives full grey and 1 the
 * original picture.
 */
#include "source/play/Desaturation.h"

#include "platform/display/ShaderParameter.h"
#include "source/notes/ShaderValues.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {
// The luminance weights add up to 1, so white stays white. Pure red at 0.25 becomes about (0.409,
// 0.159, 0.159). Alpha passes through, and bitmap and the texture coordinate must come from the
// header put in front.
const char* const kMain = R"(
uniform float desaturationAmount;

void main(void) {
    vec4 c = texture2D(bitmap, opal_TextureCoordv);
    float luminance = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    gl_FragColor = vec4(vec3(luminance) * (1.0 - desaturationAmount) + c.rgb * desaturationAmount, c.a);
}
)";
}  // namespace

Desaturation::Desaturation()
    : VxGraphicsShader(platform::String(),
                       platform::String(vexel::VxGraphicsShader::FRAGMENT_HEADER) + kMain) {
    // Starts fully grey until a caller raises the amount.
    set_desaturationAmount(0);
}

void Desaturation::set_desaturationAmount(platform::Float value) {
    // The value is not clamped, and nothing happens if the shader has no such parameter.
    if (platform::ShaderParameter* p = parameter("desaturationAmount")) p->setFloat(value);
}

// The uniform by name is the list of its values (one number).
const vexel::VxPropertyRegistry& Desaturation::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("Desaturation", &vexel::VxGraphicsShader::staticProperties(),
                                      &vexel::vxToParent<Desaturation, vexel::VxGraphicsShader>);
        ShaderValues::addUniform<Desaturation>(reg, "desaturationAmount");
        return reg;
    }();
    return r;
}

}  // namespace game
