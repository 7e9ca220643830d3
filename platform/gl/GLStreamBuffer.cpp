#include "platform/gl/GLStreamBuffer.h"

#include <cstdint>
#include <vector>

#include "platform/gl/GLInfo.h"
#include "platform/gl/GLState.h"

namespace platform {

namespace {
constexpr size_t FIRST_CAPACITY = 64 * 1024;
// A fence not passed after this long is given up on (a lost context): the buffer is written
// anyway, which at worst shows a wrong frame.
constexpr GLuint64 FENCE_TIMEOUT_NS = 1'000'000'000;
}  // namespace

GLStreamBuffer::GLStreamBuffer(GLState& state) : state_(state) {
    glGenVertexArrays(1, &vao_);
    state_.bindVertexArray(vao_);
    for (Slot& s : slots_) glGenBuffers(1, &s.vbo);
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
    for (Slot& s : slots_) {
        if (s.fence) glDeleteSync(s.fence);
        glDeleteBuffers(1, &s.vbo);
    }
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
}

float* GLStreamBuffer::map(size_t floats) {
    // What was sent before this frame (the last frame's draws from its buffer, flushed by its
    // swap) is fenced now: a fence at the end of a frame would flush its draws before the swap
    // does, and a software driver would wake its threads from inside the frame's render.
    Slot& last = slots_[current_];
    if (last.drawn) {
        if (last.fence) glDeleteSync(last.fence);
        last.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        last.drawn = false;
    }
    current_ = (current_ + 1) % BUFFERS;
    Slot& s = slots_[current_];
    state_.bindVertexArray(vao_);
    state_.bindArrayBuffer(s.vbo);
    if (s.fence) {
        glClientWaitSync(s.fence, GL_SYNC_FLUSH_COMMANDS_BIT, FENCE_TIMEOUT_NS);
        glDeleteSync(s.fence);
        s.fence = nullptr;
    }
    size_t bytes = floats * sizeof(float);
    if (bytes == 0) bytes = sizeof(float);
    if (bytes > s.capacity) {
        size_t c = s.capacity ? s.capacity : FIRST_CAPACITY;
        while (c < bytes) c *= 2;
        s.capacity = c;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c), nullptr, GL_STREAM_DRAW);
    }
    // The draws that read this buffer last have passed their fence: nothing to wait for.
    void* p = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    return static_cast<float*>(p);
}

void GLStreamBuffer::unmap() {
    state_.bindArrayBuffer(slots_[current_].vbo);
    glUnmapBuffer(GL_ARRAY_BUFFER);
}

void GLStreamBuffer::drawn() { slots_[current_].drawn = true; }

}  // namespace platform
