#include "platform/display/GraphicsShader.h"

#include <utility>

namespace platform {

const char* const GraphicsShader::DEFAULT_VERTEX_SOURCE = R"(attribute float opal_Alpha;
attribute vec4 opal_ColorMultiplier;
attribute vec4 opal_ColorOffset;
attribute vec4 opal_Position;
attribute vec2 opal_TextureCoord;

varying float opal_Alphav;
varying vec4 opal_ColorMultiplierv;
varying vec4 opal_ColorOffsetv;
varying vec2 opal_TextureCoordv;

uniform mat4 opal_Matrix;
uniform bool opal_HasColorTransform;
uniform vec2 opal_TextureSize;

void main(void) {
    opal_Alphav = opal_Alpha;
    opal_TextureCoordv = opal_TextureCoord;
    opal_ColorMultiplierv = vec4(1.0);
    opal_ColorOffsetv = vec4(0.0);
    if (opal_HasColorTransform) {
        opal_ColorMultiplierv = opal_ColorMultiplier;
        opal_ColorOffsetv = opal_ColorOffset / 255.0;
    }
    gl_Position = opal_Matrix * opal_Position;
}
)";

const char* const GraphicsShader::DEFAULT_FRAGMENT_SOURCE = R"(varying float opal_Alphav;
varying vec4 opal_ColorMultiplierv;
varying vec4 opal_ColorOffsetv;
varying vec2 opal_TextureCoordv;

uniform bool opal_HasColorTransform;
uniform vec2 opal_TextureSize;
uniform sampler2D bitmap;

void main(void) {
    vec4 color = texture2D(bitmap, opal_TextureCoordv);
    if (color.a == 0.0) {
        gl_FragColor = vec4(0.0);
    } else if (opal_HasColorTransform) {
        // The transform works on straight colour; textures hold premultiplied colour.
        color = vec4(color.rgb / color.a, color.a);
        color = clamp(opal_ColorOffsetv + color * opal_ColorMultiplierv, 0.0, 1.0);
        gl_FragColor = vec4(color.rgb * color.a, color.a) * opal_Alphav;
    } else {
        gl_FragColor = color * opal_Alphav;
    }
}
)";

GraphicsShader::GraphicsShader() : Shader(DEFAULT_VERTEX_SOURCE, DEFAULT_FRAGMENT_SOURCE) {}

GraphicsShader::GraphicsShader(String vertexSource, String fragmentSource)
    : Shader(vertexSource.empty() ? String(DEFAULT_VERTEX_SOURCE) : std::move(vertexSource),
             fragmentSource.empty() ? String(DEFAULT_FRAGMENT_SOURCE) : std::move(fragmentSource)) {}

}  // namespace platform
