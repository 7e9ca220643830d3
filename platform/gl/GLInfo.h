#pragma once

#include <cstdint>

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

    // GL_RENDERER, GL_VENDOR and GL_VERSION; "" when no context is current.
    static String renderer();
    static String vendor();
    static String version();
    // Whether the current context lists the extension by its full name ("GL_…").
    static bool hasExtension(const char* name);
    // Dedicated video memory in kilobytes, when the context lists
    // GL_NVX_gpu_memory_info; -1 otherwise (and without a context).
    static int64_t dedicatedVideoMemoryKb();
};

}  // namespace platform
