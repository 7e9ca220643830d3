#pragma once

#include "platform/core/Types.h"

namespace platform {

// Queries of the current GL context.
class GLInfo {
public:
    // GL_MAX_TEXTURE_SIZE, asked each time; 0 when no context is current.
    static Int maxTextureSize();
    // Whether a context is current. GL objects outliving their window are not deleted:
    // they went with the context.
    static bool hasContext();
};

}  // namespace platform
