#include "platform/gl/GLInfo.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

namespace platform {

bool GLInfo::hasContext() { return SDL_GL_GetCurrentContext() != nullptr; }

Int GLInfo::maxTextureSize() {
    if (!SDL_GL_GetCurrentContext()) return 0;
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    return v > 0 ? v : 0;
}

}  // namespace platform
