#pragma once

#include <epoxy/gl.h>

#include <cstddef>

namespace platform {

class GLState;

// The frame's vertices: one buffer, orphaned and refilled once per frame through a
// mapping, so the driver never waits for the previous frame's draws. Quads are drawn
// from it with one static index buffer (0 1 2, 2 3 0 per quad) and a base vertex.
class GLStreamBuffer {
public:
    // Quads per draw call; larger batches are split. Mesa's software rasteriser draws a
    // screen-aligned textured quad as one rectangle, far cheaper than two triangles, only in
    // draw calls of at most 1,020 indices; on a GPU the extra calls cost next to nothing.
    static constexpr size_t MAX_QUADS_PER_DRAW = 170;

    explicit GLStreamBuffer(GLState& state);
    ~GLStreamBuffer();
    GLStreamBuffer(const GLStreamBuffer&) = delete;
    GLStreamBuffer& operator=(const GLStreamBuffer&) = delete;

    // Maps room for `floats` floats (the buffer grows as needed); write, then unmap().
    float* map(size_t floats);
    void unmap();

    GLuint vertexBuffer() const { return vbo_; }
    GLuint quadIndexBuffer() const { return ibo_; }
    GLuint vertexArray() const { return vao_; }
    size_t capacityBytes() const { return capacity_; }

private:
    GLState& state_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ibo_ = 0;
    size_t capacity_ = 0;
};

}  // namespace platform
