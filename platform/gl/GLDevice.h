#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/GLState.h"
#include "platform/gl/GLStreamBuffer.h"
#include "platform/gl/GLTextureCache.h"
#include "platform/gl/RenderQueue.h"

namespace platform {

class BitmapData;
class Shader;

// Plays a RenderQueue with OpenGL 3.3 core into the current context's window: uploads the
// frame's vertices once, then issues the draws in order with cached state (program,
// textures, samplers, blend, scissor), so unchanged state costs no GL call. Filter layers
// render into framebuffers of their region's size, go through their filters and are
// composited where they cover. Needs a current context for its whole life.
class GLDevice {
public:
    GLDevice();
    ~GLDevice();
    GLDevice(const GLDevice&) = delete;
    GLDevice& operator=(const GLDevice&) = delete;

    void render(const RenderQueue& queue);

    // Forget the cached GL state (after GL calls made elsewhere).
    void invalidateState() { state_.invalidate(); }

    GLTextureCache& textures() { return textures_; }
    // The next band of a bitmap's texture ahead of its first draw (one that fits in one
    // texture; taller ones go up in strips as drawn); true while rows remain.
    bool prefetch(const BitmapData& bitmap);
    const GLState& state() const { return state_; }
    // GL draw calls issued by the last render (filter passes and composites included).
    uint32_t issuedDrawCalls() const { return issued_; }
    // Whether op `op` of the last frame's queue was replayed; false for those hidden by a
    // later cover (and for every op of a frame that had nothing to map).
    bool replayed(size_t op) const { return op < replayed_.size() && replayed_[op] != 0; }
    // Programs compiled so far, failed ones included.
    size_t programCount() const { return programs_.size(); }

private:
    struct ProgramEntry {
        WeakRef<Shader> shader;
        uint32_t version = 0;
        GLProgram* program = nullptr;
    };
    struct Target {
        GLuint fbo = 0;
        GLuint texture = 0;
        Int width = 0;
        Int height = 0;
        bool inUse = false;
        uint64_t lastUsed = 0;
    };
    struct Frame {
        GLuint fbo = 0;
        RenderRect region;  // pixels of the window this target covers
        bool layer = false;
        Target* target = nullptr;
        uint32_t layerIndex = 0;
        uint32_t opsStart = 0;  // a layer's first op
    };
    // An open frame while the queue is scanned for covers: where its ops start, what it covers.
    struct OpenFrame {
        uint32_t start;
        RenderRect region;
    };
    static constexpr uint32_t NO_COVER = UINT32_MAX;

    GLState state_;
    GLStreamBuffer stream_;
    GLTextureCache textures_;
    GLuint samplers_[2][2] = {};  // [filter][wrap]
    std::unordered_map<const Shader*, ProgramEntry> byShader_;
    std::unordered_map<std::string, std::unique_ptr<GLProgram>> programs_;
    std::vector<std::unique_ptr<Target>> targets_;
    std::vector<Frame> frames_;
    std::vector<uint32_t> startAt_;
    std::vector<uint8_t> replayed_;
    std::vector<OpenFrame> openFrames_;
    std::vector<Float> scratchUniforms_;
    uint64_t frameNumber_ = 0;
    uint32_t issued_ = 0;
    uint32_t utilityFirst_ = 0;  // first float of the layer quads in the stream
    Int windowHeight_ = 0;
    // Vertex setup last made: program, buffer and layout.
    GLuint pointerProgram_ = ~0u;
    GLuint pointerBuffer_ = 0;
    VertexLayout pointerLayout_;
    bool pointerKnown_ = false;
    // The attribute location last given a draw's constant value (-1: none).
    GLint constantAttribute_ = -1;

    GLProgram* programFor(Shader* shader);
    void draw(const RenderDraw& d, const RenderQueue& queue, const Frame& frame);
    // Clears the area an opaque solid rectangle covers when it covers all the frame or clip
    // lets it show; false when it is not such a fill.
    bool clearInstead(const RenderDraw& d, const RenderQueue& queue, const Frame& frame);
    // Whether the draw's first quad is an upright rectangle over all of the region (of the
    // window or of a layer), in opaque texels drawn as they are: nothing drawn into the
    // region before it can show.
    bool coversWindow(const RenderDraw& d, const RenderQueue& queue, const RenderRect& window);
    void setVertexPointers(const GLProgram& program, const VertexLayout& layout);
    // Gives the attribute at `location` the constant (value, 0, 0, 1), and the one given a
    // constant before (0, 0, 0, 1) again; -1: none.
    void setConstantAttribute(GLint location, float value);
    void setTarget(const Frame& frame, bool clear);
    void projection(const Frame& frame, const Matrix& m, float out[16]) const;
    void scissor(const Frame& frame, bool clipped, const RenderRect& clip);
    Target* acquireTarget(Int width, Int height);
    void releaseTargets();
    void endLayer(const RenderQueue::Layer& layer, uint32_t layerIndex);
    // Draws the layer quad of layerIndex with the texture into `into`.
    void drawLayerQuad(GLProgram& program, GLuint texture, const RenderRect& region, uint32_t layerIndex,
                       const Frame& into, TextureFilter filter, int unit = 0);
};

}  // namespace platform
