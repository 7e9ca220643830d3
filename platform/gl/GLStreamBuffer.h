#pragma once

#include <epoxy/gl.h>

#include <cstddef>

namespace platform {

class GLState;

// The frame's vertices: a few buffers used in turn, one per frame, each mapped without
// synchronisation once a fence set after its last frame's draws has passed. A buffer
// keeps its storage from frame to frame: orphaning it every frame would make the driver
// allocate (and a software driver zero) fresh memory each time. Quads are drawn from it
// with one static index buffer (0 1 2, 2 3 0 per quad) and a base vertex.
class GLStreamBuffer {
public:
    // Quads per draw call; larger batches are split. Mesa's software rasteriser draws a
    // screen-aligned textured quad as one rectangle, far cheaper than two triangles, only in
    // draw calls of at most 1,020 indices; on a GPU the extra calls cost next to nothing.
    static constexpr size_t MAX_QUADS_PER_DRAW = 170;
    // Frames that may be in flight at once.
    static constexpr int BUFFERS = 3;

    explicit GLStreamBuffer(GLState& state);
    ~GLStreamBuffer();
    GLStreamBuffer(const GLStreamBuffer&) = delete;
    GLStreamBuffer& operator=(const GLStreamBuffer&) = delete;

    // Takes the next buffer and maps room for `floats` floats (the buffer grows as needed);
    // write, then unmap(). Null when the driver cannot map it.
    float* map(size_t floats);
    void unmap();
    // The frame drew from its buffer: the buffer is written again only once the fence set
    // when the next frame maps its own has passed.
    void drawn();

    // The buffer of the frame being drawn.
    GLuint vertexBuffer() const { return slots_[current_].vbo; }
    GLuint quadIndexBuffer() const { return ibo_; }
    GLuint vertexArray() const { return vao_; }
    size_t capacityBytes() const { return slots_[current_].capacity; }

private:
    struct Slot {
        GLuint vbo = 0;
        size_t capacity = 0;
        GLsync fence = nullptr;
        bool drawn = false;
    };
    GLState& state_;
    GLuint vao_ = 0;
    GLuint ibo_ = 0;
    Slot slots_[BUFFERS];
    int current_ = 0;
};

}  // namespace platform
