#pragma once

#include "platform/core/Types.h"

namespace platform {

// Queries of the current GL context.
class GLInfo {
public:
    // GL_MAX_TEXTURE_SIZE, asked each time; 0 when no context is current.
    static Int maxTextureSize();
};

}  // namespace platform
