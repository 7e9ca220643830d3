#pragma once

#include <epoxy/gl.h>

#include <cstdint>

namespace platform {

// Blend equation and factors, colour and alpha apart.
struct GLBlendFunc {
    GLenum equationRgb = GL_FUNC_ADD;
    GLenum equationAlpha = GL_FUNC_ADD;
    GLenum srcRgb = GL_ONE;
    GLenum dstRgb = GL_ONE_MINUS_SRC_ALPHA;
    GLenum srcAlpha = GL_ONE;
    GLenum dstAlpha = GL_ONE_MINUS_SRC_ALPHA;
    bool operator==(const GLBlendFunc&) const = default;
};

// The GL state the renderer changes, cached so that setting an unchanged value makes no
// GL call. Everything that touches this state goes through here; after foreign GL calls,
// invalidate() forgets what is known.
class GLState {
public:
    static constexpr int MAX_UNITS = 8;
    static constexpr int MAX_ATTRS = 16;

    void invalidate();

    void useProgram(GLuint program);
    void bindTexture(int unit, GLuint texture);
    void bindSampler(int unit, GLuint sampler);
    void setBlend(const GLBlendFunc& blend);
    // Off for draws whose result is their own colour whatever lies below.
    void setBlendEnabled(bool enabled);
    // Window-space pixels, origin bottom left.
    void setScissor(bool enabled, GLint x = 0, GLint y = 0, GLsizei w = 0, GLsizei h = 0);
    void bindFramebuffer(GLuint fbo);
    GLuint boundFramebuffer() const { return fbo_; }
    void setViewport(GLint x, GLint y, GLsizei w, GLsizei h);
    void bindArrayBuffer(GLuint buffer);
    void bindVertexArray(GLuint vao);
    void setAttribEnabled(GLuint location, bool enabled);
    // The value a disabled attribute reads.
    void setAttribConstant(GLuint location, float x, float y, float z, float w);

    // Texture or program deleted elsewhere: forget it if it is bound.
    void forgetTexture(GLuint texture);
    void forgetProgram(GLuint program);

    // GL calls that changed state, for tests of the cache.
    uint64_t stateChanges = 0;

private:
    GLuint program_ = 0;
    int activeUnit_ = -1;
    GLuint textures_[MAX_UNITS] = {};
    GLuint samplers_[MAX_UNITS] = {};
    GLBlendFunc blend_;
    bool blendEnabled_ = false;
    bool scissorOn_ = false;
    GLint scissor_[4] = {};
    GLuint fbo_ = 0;
    GLint viewport_[4] = {};
    GLuint arrayBuffer_ = 0;
    GLuint vao_ = 0;
    bool attribEnabled_[MAX_ATTRS] = {};
    float attribConst_[MAX_ATTRS][4] = {};
    bool attribConstKnown_[MAX_ATTRS] = {};
};

}  // namespace platform
