/*
 * Answers questions about the GL context that is current on the calling thread. Without one, no GL
 * call is made and the caller gets a neutral result: 0, an empty string, false or -1. Nothing is
 * kept between calls, so the answers follow a change of context.
 */
#include "platform/gl/GLInfo.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstring>

namespace platform {

namespace {

// From GL_NVX_gpu_memory_info; not every header carries it.
constexpr GLenum kDedicatedVidmemNvx = 0x9047;

String glString(GLenum name) {
    if (!SDL_GL_GetCurrentContext()) return {};
    const GLubyte* s = glGetString(name);
    return s ? String(reinterpret_cast<const char*>(s)) : String();
}

}  // namespace

bool GLInfo::hasContext() { return SDL_GL_GetCurrentContext() != nullptr; }

Int GLInfo::maxTextureSize() {
    if (!SDL_GL_GetCurrentContext()) return 0;
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    return v > 0 ? v : 0;
}

String GLInfo::renderer() { return glString(GL_RENDERER); }
String GLInfo::vendor() { return glString(GL_VENDOR); }
String GLInfo::version() { return glString(GL_VERSION); }

bool GLInfo::hasExtension(const char* name) {
    if (!SDL_GL_GetCurrentContext() || !name) return false;
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const GLubyte* e = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        // Whole names are compared, so a name that is only the beginning of a listed extension
        // does not match.
        if (e && std::strcmp(reinterpret_cast<const char*>(e), name) == 0) return true;
    }
    return false;
}

int64_t GLInfo::dedicatedVideoMemoryKb() {
    // Without the extension the query below would raise a GL error. This check also covers the
    // missing context.
    if (!hasExtension("GL_NVX_gpu_memory_info")) return -1;
    GLint kb = 0;
    glGetIntegerv(kDedicatedVidmemNvx, &kb);
    return kb;
}

}  // namespace platform
