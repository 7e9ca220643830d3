/*
 * Holds GLSL sources for the renderer's own programs and hands out one shared instance of each
 * shader. An accessor builds its shader on the first call and keeps it in a static reference, so
 * later calls return the same object and callers can compare shaders by address.
 */
#include "platform/gl/BuiltinShaders.h"

namespace platform {

namespace {

const char* const kSolidVertex = R"(attribute vec4 opal_Position;
attribute vec4 vx_Color;
varying vec4 vx_Colorv;
uniform mat4 opal_Matrix;

void main(void) {
    vx_Colorv = vx_Color;
    gl_Position = opal_Matrix * opal_Position;
}
)";

const char* const kSolidFragment = R"(varying vec4 vx_Colorv;

void main(void) {
    gl_FragColor = vx_Colorv;
}
)";

const char* const kTexelsVertex = R"(attribute vec4 opal_Position;
attribute vec2 opal_TextureCoord;
varying vec2 opal_TextureCoordv;
uniform mat4 opal_Matrix;

void main(void) {
    opal_TextureCoordv = opal_TextureCoord;
    gl_Position = opal_Matrix * opal_Position;
}
)";

const char* const kTexelsFragment = R"(varying vec2 opal_TextureCoordv;
uniform sampler2D bitmap;

void main(void) {
    gl_FragColor = texture2D(bitmap, opal_TextureCoordv);
}
)";

// The texel is premultiplied, so it is divided by its alpha before the matrix and multiplied by
// the new alpha after the clamp. The test on alpha avoids dividing by zero at transparent texels.
const char* const kColorMatrixFragment = R"(varying vec2 opal_TextureCoordv;
uniform sampler2D bitmap;
uniform mat4 colorMatrix;
uniform vec4 colorOffset;

void main(void) {
    vec4 c = texture2D(bitmap, opal_TextureCoordv);
    if (c.a > 0.0) c.rgb /= c.a;
    c = clamp(colorMatrix * c + colorOffset, 0.0, 1.0);
    gl_FragColor = vec4(c.rgb * c.a, c.a);
}
)";

}  // namespace

GraphicsShader& BuiltinShaders::bitmap() {
    static Ref<GraphicsShader> s = makeRef<GraphicsShader>();
    return *s;
}

Shader& BuiltinShaders::solid() {
    static Ref<Shader> s = makeRef<Shader>(kSolidVertex, kSolidFragment);
    return *s;
}

Shader& BuiltinShaders::texels() {
    static Ref<Shader> s = makeRef<Shader>(kTexelsVertex, kTexelsFragment);
    return *s;
}

GraphicsShader& BuiltinShaders::colorMatrix() {
    static Ref<GraphicsShader> s = makeRef<GraphicsShader>("", kColorMatrixFragment);
    return *s;
}

}  // namespace platform
