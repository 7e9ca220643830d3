#pragma once

#include "platform/display/BitmapFilter.h"
#include "platform/display/Shader.h"

namespace platform {

// Draws the object's picture through a shader: the picture is the shader's `bitmap`
// input, texture coordinates run 0..1 over it (top left at 0, 0), and the shader's
// parameters are read when the frame is rendered.
class ShaderFilter : public BitmapFilter {
public:
    explicit ShaderFilter(Ref<Shader> shader = nullptr) : shader(std::move(shader)) {}
    Ref<Shader> shader;  // shared with whoever made the filter
};

}  // namespace platform
