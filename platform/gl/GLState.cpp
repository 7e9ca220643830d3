/*
 * Keeps a copy of the GL state used for drawing and passes a setting on to GL only when it differs
 * from that copy. Each setter compares, updates the copy and makes the call. invalidate() has to
 * run before the first setter, because the members' initial values, such as the blend factors, are
 * not those of a fresh context. It is needed again whenever other code has changed this state
 * directly.
 */
#include "platform/gl/GLState.h"

namespace platform {

void GLState::invalidate() {
    activeUnit_ = -1;
    // Here ~0u and -1 mark a value as unknown, so the next setter sees a difference and calls GL.
    for (int i = 0; i < MAX_UNITS; ++i) textures_[i] = samplers_[i] = ~0u;
    blendEnabled_ = false;
    blend_ = GLBlendFunc{GL_NONE, GL_NONE, GL_NONE, GL_NONE, GL_NONE, GL_NONE};
    scissorOn_ = false;
    scissor_[0] = scissor_[1] = scissor_[2] = scissor_[3] = -1;
    fbo_ = ~0u;
    viewport_[0] = viewport_[1] = viewport_[2] = viewport_[3] = -1;
    arrayBuffer_ = ~0u;
    vao_ = ~0u;
    for (int i = 0; i < MAX_ATTRS; ++i) {
        attribEnabled_[i] = false;
        attribConstKnown_[i] = false;
        glDisableVertexAttribArray(static_cast<GLuint>(i));
    }
    // A bool has no spare value for unknown, so GL is made to match the flags instead: scissor
    // test and attribute arrays off, blending on. Depth test and culling have no setter in this
    // class.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    blendEnabled_ = true;
    program_ = ~0u;
}

void GLState::useProgram(GLuint program) {
    if (program_ == program) return;
    program_ = program;
    glUseProgram(program);
    ++stateChanges;
}

void GLState::bindTexture(int unit, GLuint texture) {
    // The unit indexes the cache directly and must lie in 0 to MAX_UNITS - 1. On this early return
    // the active unit is left as it was, so callers cannot count on it being the one they named.
    if (textures_[unit] == texture) return;
    if (activeUnit_ != unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        activeUnit_ = unit;
    }
    textures_[unit] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    ++stateChanges;
}

void GLState::bindSampler(int unit, GLuint sampler) {
    if (samplers_[unit] == sampler) return;
    samplers_[unit] = sampler;
    glBindSampler(static_cast<GLuint>(unit), sampler);
    ++stateChanges;
}

void GLState::setBlend(const GLBlendFunc& blend) {
    if (blend_ == blend) return;
    // Equation and factors are compared apart, so a change of dstRgb alone sends only the factors.
    // Even when both calls are made, one change is counted.
    if (blend.equationRgb != blend_.equationRgb || blend.equationAlpha != blend_.equationAlpha)
        glBlendEquationSeparate(blend.equationRgb, blend.equationAlpha);
    if (blend.srcRgb != blend_.srcRgb || blend.dstRgb != blend_.dstRgb || blend.srcAlpha != blend_.srcAlpha ||
        blend.dstAlpha != blend_.dstAlpha)
        glBlendFuncSeparate(blend.srcRgb, blend.dstRgb, blend.srcAlpha, blend.dstAlpha);
    blend_ = blend;
    ++stateChanges;
}

void GLState::setBlendEnabled(bool enabled) {
    if (blendEnabled_ == enabled) return;
    if (enabled)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    blendEnabled_ = enabled;
    ++stateChanges;
}

void GLState::setScissor(bool enabled, GLint x, GLint y, GLsizei w, GLsizei h) {
    if (enabled != scissorOn_) {
        if (enabled)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        scissorOn_ = enabled;
        ++stateChanges;
    }
    // GL keeps its scissor box while the test is off, and so does the copy: switching it on again
    // with the same box needs only glEnable.
    if (!enabled) return;
    if (scissor_[0] == x && scissor_[1] == y && scissor_[2] == w && scissor_[3] == h) return;
    scissor_[0] = x;
    scissor_[1] = y;
    scissor_[2] = w;
    scissor_[3] = h;
    glScissor(x, y, w, h);
    ++stateChanges;
}

void GLState::bindFramebuffer(GLuint fbo) {
    if (fbo_ == fbo) return;
    fbo_ = fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    ++stateChanges;
}

void GLState::setViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    if (viewport_[0] == x && viewport_[1] == y && viewport_[2] == w && viewport_[3] == h) return;
    viewport_[0] = x;
    viewport_[1] = y;
    viewport_[2] = w;
    viewport_[3] = h;
    glViewport(x, y, w, h);
    ++stateChanges;
}

void GLState::bindArrayBuffer(GLuint buffer) {
    // The array buffer binding is not part of the vertex array, so this copy stays right when
    // bindVertexArray() switches.
    if (arrayBuffer_ == buffer) return;
    arrayBuffer_ = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GLState::bindVertexArray(GLuint vao) {
    if (vao_ == vao) return;
    vao_ = vao;
    glBindVertexArray(vao);
}

void GLState::setAttribEnabled(GLuint location, bool enabled) {
    // GL keeps these flags per vertex array, while one set is held here, so the copy is right as
    // long as a single vertex array is in use.
    if (location >= MAX_ATTRS || attribEnabled_[location] == enabled) return;
    attribEnabled_[location] = enabled;
    if (enabled) {
        // Drawing from an array leaves the attribute's constant value undefined.
        attribConstKnown_[location] = false;
        glEnableVertexAttribArray(location);
    } else {
        glDisableVertexAttribArray(location);
    }
}

void GLState::setAttribConstant(GLuint location, float x, float y, float z, float w) {
    if (location >= MAX_ATTRS) return;
    float* c = attribConst_[location];
    if (attribConstKnown_[location] && c[0] == x && c[1] == y && c[2] == z && c[3] == w) return;
    c[0] = x;
    c[1] = y;
    c[2] = z;
    c[3] = w;
    attribConstKnown_[location] = true;
    glVertexAttrib4f(location, x, y, z, w);
}

void GLState::forgetTexture(GLuint texture) {
    // GL may hand a deleted texture's name out again. Without this, the new texture would look
    // already bound and bindTexture() would skip it. Each unit is checked, as one texture can be
    // bound to several.
    for (GLuint& t : textures_)
        if (t == texture) t = ~0u;
}

void GLState::forgetProgram(GLuint program) {
    // A reused program name would likewise make useProgram() skip the new program.
    if (program_ == program) program_ = ~0u;
}

}  // namespace platform
