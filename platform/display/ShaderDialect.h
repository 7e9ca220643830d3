#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace platform::shader_dialect {

// The platform's part of every graphics shader in the engine's dialect: the attributes,
// varyings and uniforms the renderer fills, and what the vertex stage does with them. The
// default shader and the engine's batch shader are built from these, so they cannot drift.
inline constexpr char VERTEX_DECLARATIONS[] = R"(attribute float opal_Alpha;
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
)";

// The statements of the vertex stage's main, indented for it.
inline constexpr char VERTEX_MAIN[] = R"(    opal_Alphav = opal_Alpha;
    opal_TextureCoordv = opal_TextureCoord;
    opal_ColorMultiplierv = vec4(1.0);
    opal_ColorOffsetv = vec4(0.0);
    if (opal_HasColorTransform) {
        opal_ColorMultiplierv = opal_ColorMultiplier;
        opal_ColorOffsetv = opal_ColorOffset / 255.0;
    }
    gl_Position = opal_Matrix * opal_Position;
)";

inline constexpr char FRAGMENT_DECLARATIONS[] = R"(varying float opal_Alphav;
varying vec4 opal_ColorMultiplierv;
varying vec4 opal_ColorOffsetv;
varying vec2 opal_TextureCoordv;

uniform bool opal_HasColorTransform;
uniform vec2 opal_TextureSize;
uniform sampler2D bitmap;
)";

// The texts one after the other, as one NUL-terminated array made at compile time.
template <size_t... N>
constexpr auto join(const char (&... parts)[N]) {
    std::array<char, (N + ... + 0) - sizeof...(N) + 1> out{};
    size_t at = 0;
    ((std::copy_n(parts, N - 1, out.begin() + at), at += N - 1), ...);
    return out;
}

}  // namespace platform::shader_dialect
