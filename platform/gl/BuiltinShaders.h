#pragma once

#include "platform/display/GraphicsShader.h"

namespace platform {

// The renderer's own programs, as shaders in the engine's dialect.
class BuiltinShaders {
public:
    // Bitmaps, bitmap fills and layer composites: the default graphics shader.
    static GraphicsShader& bitmap();
    // Solid fills: one premultiplied colour per vertex in `vx_Color` (stride 8: x, y, u, v,
    // r, g, b, a).
    static Shader& solid();
    static constexpr uint8_t SOLID_STRIDE = 8;
    // The colour-matrix filter: uniforms `colorMatrix` (mat4, column-major) and
    // `colorOffset` (vec4, 0..1), applied to straight colour.
    static GraphicsShader& colorMatrix();
    // Texels as they are: the texture `bitmap` at each fragment's texture coordinate, placed
    // by the standard vertex stage (no alpha, no colour transform).
    static Shader& texels();
};

}  // namespace platform
