#include "platform/gl/GLStreamBuffer.h"

#include <cstdint>
#include <vector>

#include "platform/gl/GLInfo.h"
#include "platform/gl/GLState.h"

namespace platform {

GLStreamBuffer::GLStreamBuffer(GLState& state) : state_(state) {
    glGenVertexArrays(1, &vao_);
    state_.bindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    std::vector<uint16_t> indices(MAX_QUADS_PER_DRAW * 6);
    for (size_t q = 0; q < MAX_QUADS_PER_DRAW; ++q) {
        auto k = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[q * 6];
        i[0] = k;
        i[1] = static_cast<uint16_t>(k + 1);
        i[2] = static_cast<uint16_t>(k + 2);
        i[3] = static_cast<uint16_t>(k + 2);
        i[4] = static_cast<uint16_t>(k + 3);
        i[5] = k;
    }
    // The element binding belongs to the vertex array, which stays bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
}

GLStreamBuffer::~GLStreamBuffer() {
    if (!GLInfo::hasContext()) return;
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

float* GLStreamBuffer::map(size_t floats) {
    state_.bindVertexArray(vao_);
    state_.bindArrayBuffer(vbo_);
    size_t bytes = floats * sizeof(float);
    if (bytes == 0) bytes = sizeof(float);
    if (bytes > capacity_) {
        size_t c = capacity_ ? capacity_ : 64 * 1024;
        while (c < bytes) c *= 2;
        capacity_ = c;
    }
    // Orphan: the previous frame's storage stays with the draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    void* p = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    return static_cast<float*>(p);
}

void GLStreamBuffer::unmap() {
    state_.bindArrayBuffer(vbo_);
    glUnmapBuffer(GL_ARRAY_BUFFER);
}

}  // namespace platform
