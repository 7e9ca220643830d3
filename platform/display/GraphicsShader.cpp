#include "platform/display/GraphicsShader.h"

#include <utility>

namespace platform {

const char* const GraphicsShader::DEFAULT_VERTEX_SOURCE = R"(attribute float openfl_Alpha;
attribute vec4 openfl_ColorMultiplier;
attribute vec4 openfl_ColorOffset;
attribute vec4 openfl_Position;
attribute vec2 openfl_TextureCoord;

varying float openfl_Alphav;
varying vec4 openfl_ColorMultiplierv;
varying vec4 openfl_ColorOffsetv;
varying vec2 openfl_TextureCoordv;

uniform mat4 openfl_Matrix;
uniform bool openfl_HasColorTransform;
uniform vec2 openfl_TextureSize;

void main(void) {
    openfl_Alphav = openfl_Alpha;
    openfl_TextureCoordv = openfl_TextureCoord;
    openfl_ColorMultiplierv = vec4(1.0);
    openfl_ColorOffsetv = vec4(0.0);
    if (openfl_HasColorTransform) {
        openfl_ColorMultiplierv = openfl_ColorMultiplier;
        openfl_ColorOffsetv = openfl_ColorOffset / 255.0;
    }
    gl_Position = openfl_Matrix * openfl_Position;
}
)";

const char* const GraphicsShader::DEFAULT_FRAGMENT_SOURCE = R"(varying float openfl_Alphav;
varying vec4 openfl_ColorMultiplierv;
varying vec4 openfl_ColorOffsetv;
varying vec2 openfl_TextureCoordv;

uniform bool openfl_HasColorTransform;
uniform vec2 openfl_TextureSize;
uniform sampler2D bitmap;

void main(void) {
    vec4 color = texture2D(bitmap, openfl_TextureCoordv);
    if (color.a == 0.0) {
        gl_FragColor = vec4(0.0);
    } else if (openfl_HasColorTransform) {
        // The transform works on straight colour; textures hold premultiplied colour.
        color = vec4(color.rgb / color.a, color.a);
        color = clamp(openfl_ColorOffsetv + color * openfl_ColorMultiplierv, 0.0, 1.0);
        gl_FragColor = vec4(color.rgb * color.a, color.a) * openfl_Alphav;
    } else {
        gl_FragColor = color * openfl_Alphav;
    }
}
)";

GraphicsShader::GraphicsShader() : Shader(DEFAULT_VERTEX_SOURCE, DEFAULT_FRAGMENT_SOURCE) {}

GraphicsShader::GraphicsShader(String vertexSource, String fragmentSource)
    : Shader(vertexSource.empty() ? String(DEFAULT_VERTEX_SOURCE) : std::move(vertexSource),
             fragmentSource.empty() ? String(DEFAULT_FRAGMENT_SOURCE) : std::move(fragmentSource)) {}

}  // namespace platform
