/*
 * Splits a picture's colours by reading red, green and blue each from its own sideways offset.
 * setOffsets() writes the three uniforms the fragment code reads, and the registry exposes the
 * same uniforms by name.
 */
#include "source/play/ChromaticAberration.h"

#include "platform/display/ShaderParameter.h"
#include "source/notes/ShaderValues.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {
const char* const kMain = R"(
uniform float rOffset;
uniform float gOffset;
uniform float bOffset;

void main(void) {
    vec2 uv = opal_TextureCoordv;
    float red = texture2D(bitmap, uv - vec2(rOffset, 0.0)).r;
    float green = texture2D(bitmap, uv - vec2(gOffset, 0.0)).g;
    float blue = texture2D(bitmap, uv - vec2(bOffset, 0.0)).b;
    gl_FragColor = vec4(red, green, blue, texture2D(bitmap, uv).a);
}
)";
}  // namespace

ChromaticAberration::ChromaticAberration()
    : VxGraphicsShader(platform::String(),
                       platform::String(vexel::VxGraphicsShader::FRAGMENT_HEADER) + kMain) {}

// The shader subtracts the offset from the coordinate it reads, so a positive value moves that
// channel right: 0.01 on a texture 1000 wide is 10 texels. Alpha is read unshifted, so the
// picture's outline stays in place. A uniform that is not found is skipped without affecting the
// other two.
void ChromaticAberration::setOffsets(platform::Float r, platform::Float g, platform::Float b) {
    if (platform::ShaderParameter* p = parameter("rOffset")) p->setFloat(r);
    if (platform::ShaderParameter* p = parameter("gOffset")) p->setFloat(g);
    if (platform::ShaderParameter* p = parameter("bOffset")) p->setFloat(b);
}

// Each uniform by name is the list of its values (one number).
const vexel::VxPropertyRegistry& ChromaticAberration::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("ChromaticAberration", &vexel::VxGraphicsShader::staticProperties(),
                                      &vexel::vxToParent<ChromaticAberration, vexel::VxGraphicsShader>);
        for (const char* name : {"rOffset", "gOffset", "bOffset"})
            ShaderValues::addUniform<ChromaticAberration>(reg, name);
        return reg;
    }();
    return r;
}

}  // namespace game
