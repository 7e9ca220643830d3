/*
 * Builds the default GLSL vertex and fragment sources at compile time from the shared dialect
 * pieces and hands them to the Shader base wherever a constructor gets no source of its own.
 */
#include "platform/display/GraphicsShader.h"

#include <utility>

#include "platform/display/ShaderDialect.h"

namespace platform {

namespace {

using namespace shader_dialect;

constexpr auto kDefaultVertex = join(VERTEX_DECLARATIONS, "\nvoid main(void) {\n", VERTEX_MAIN, "}\n");

// Alpha scales all four channels at the end because the output stays premultiplied. With no offset
// and a red multiplier of 2, texel (0.25, 0, 0, 0.5) has straight red 0.5, which becomes 1.0 and
// is premultiplied back to 0.5.
constexpr auto kDefaultFragment = join(FRAGMENT_DECLARATIONS, "\n", R"(void main(void) {
    vec4 color = texture2D(bitmap, opal_TextureCoordv);
    // Premultiplied: a transparent texel is (0, 0, 0, 0) already, so only the transform,
    // whose offsets could show it, has to test for it.
    if (opal_HasColorTransform) {
        if (color.a == 0.0) {
            gl_FragColor = vec4(0.0);
            return;
        }
        // The transform works on straight colour.
        color = vec4(color.rgb / color.a, color.a);
        color = clamp(opal_ColorOffsetv + color * opal_ColorMultiplierv, 0.0, 1.0);
        gl_FragColor = vec4(color.rgb * color.a, color.a) * opal_Alphav;
    } else {
        gl_FragColor = color * opal_Alphav;
    }
}
)");

}  // namespace

const char* const GraphicsShader::DEFAULT_VERTEX_SOURCE = kDefaultVertex.data();
const char* const GraphicsShader::DEFAULT_FRAGMENT_SOURCE = kDefaultFragment.data();

GraphicsShader::GraphicsShader() : Shader(DEFAULT_VERTEX_SOURCE, DEFAULT_FRAGMENT_SOURCE) {}

// Each source falls back on its own, so a subclass may replace just one stage.
GraphicsShader::GraphicsShader(String vertexSource, String fragmentSource)
    : Shader(vertexSource.empty() ? String(DEFAULT_VERTEX_SOURCE) : std::move(vertexSource),
             fragmentSource.empty() ? String(DEFAULT_FRAGMENT_SOURCE) : std::move(fragmentSource)) {}

}  // namespace platform
