#include "source/play/Desaturation.h"

#include "platform/display/ShaderParameter.h"

namespace game {

namespace {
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
    set_desaturationAmount(0);
}

void Desaturation::set_desaturationAmount(platform::Float value) {
    if (platform::ShaderParameter* p = parameter("desaturationAmount")) p->setFloat(value);
}

}  // namespace game
