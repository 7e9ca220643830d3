#pragma once

#include "platform/display/Shader.h"

namespace platform {

// The shader of shader fills: it reads the bitmap input `bitmap` at the vertex's texture
// coordinate and applies the drawn object's alpha and colour transform. Subclasses give
// their own sources in the same dialect; empty sources mean the defaults below.
class GraphicsShader : public Shader {
public:
    static const char* const DEFAULT_VERTEX_SOURCE;
    static const char* const DEFAULT_FRAGMENT_SOURCE;

    GraphicsShader();
    GraphicsShader(String vertexSource, String fragmentSource);

    // The texture input; null when a subclass's sources do not declare it.
    ShaderInput* get_bitmap() { return input("bitmap"); }
};

}  // namespace platform
