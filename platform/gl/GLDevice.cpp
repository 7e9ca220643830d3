/*
 * Replays a recorded frame as GL calls. render uploads the vertices once, scans the ops for opaque
 * covers that hide earlier drawing, then walks the ops with a stack of frames: the window at the
 * bottom and one more per open layer. Draws go to the top frame; when a layer ends, endLayer pops
 * it, runs its filters from target to target and blends the result into the frame below. Programs,
 * layer targets and samplers outlive the frame, and state_ remembers what is bound, so bindings
 * have to go through it to keep that record true.
 */
#include "platform/gl/GLDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Shader.h"
#include "platform/display/ShaderFilter.h"
#include "platform/gl/BuiltinShaders.h"
#include "platform/gl/GLBlend.h"
#include "platform/gl/GLInfo.h"

namespace platform {

namespace {
// Counted in rendered frames, not time: a target last used in frame 10 survives the end of frame
// 130 (130 − 10 is not above 120) and is deleted at the end of frame 131.
constexpr uint64_t TARGET_KEEP_FRAMES = 120;
constexpr uint64_t SWEEP_EVERY_FRAMES = 120;
constexpr uint32_t LAYER_QUAD_FLOATS = 16;  // 4 vertices of x, y, u, v
}  // namespace

GLDevice::GLDevice() : stream_(state_), textures_(state_) {
    // The cache is invalidated before its first use, so the bind that follows is not skipped
    // because of a remembered value that GL does not have.
    state_.invalidate();
    state_.bindVertexArray(stream_.vertexArray());
    // Sampler objects override the filter and wrap stored in a texture, so one texture can be
    // drawn with different settings without touching it. The indices are chosen to match a bool:
    // callers write samplers_[filter == LINEAR][wrap == REPEAT], which makes [1][0] linear and
    // clamped.
    for (int f = 0; f < 2; ++f) {
        for (int w = 0; w < 2; ++w) {
            GLuint s = 0;
            glGenSamplers(1, &s);
            GLint filter = f ? GL_LINEAR : GL_NEAREST;
            GLint wrap = w ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
            samplers_[f][w] = s;
        }
    }
}

GLDevice::~GLDevice() {
    // GL deletes need a current context; without one the names are simply dropped.
    if (!GLInfo::hasContext()) return;
    for (auto& t : targets_) {
        glDeleteFramebuffers(1, &t->fbo);
        glDeleteTextures(1, &t->texture);
    }
    for (auto& row : samplers_) glDeleteSamplers(2, row);
}

bool GLDevice::prefetch(const BitmapData& b) {
    if (!GLInfo::hasContext() || b.get_disposed()) return false;
    const Int limit = textures_.maxTextureSize();
    // Only bitmaps that fit one texture in both directions are handled; a larger one returns
    // false, which tells the caller there is nothing left to prefetch.
    if (b.get_width() > limit || b.get_height() > limit) return false;
    return textures_.prefetch(TextureSource{&b, b.data(), b.get_width(), b.get_height(), b.get_version()});
}

// [SECTION] Programs

GLProgram* GLDevice::programFor(Shader* shader) {
    // Two lookups: first by shader address, then by source text, so different Shader objects with
    // equal sources share one program. The address alone is not enough, because a new Shader may
    // be allocated where a destroyed one was; the weak reference detects that, and the version
    // detects a source changed in place. A null result means no shader or one that could not be
    // built.
    if (!shader) return nullptr;
    auto it = byShader_.find(shader);
    if (it != byShader_.end() && !it->second.shader.expired() &&
        it->second.version == shader->sourceVersion())
        return it->second.program;
    std::string key = shader->get_glVertexSource();
    // The zero byte keeps the two sources apart in the key: without it "ab" + "c" and "a" + "bc"
    // would be the same program.
    key += '\0';
    key += shader->get_glFragmentSource();
    auto found = programs_.find(key);
    GLProgram* program = nullptr;
    if (found == programs_.end()) {
        std::string log = shader->error();
        std::unique_ptr<GLProgram> built;
        if (log.empty())
            built = GLProgram::build(shader->get_glVertexSource(), shader->get_glFragmentSource(),
                                     shader->declarations(), log);
        if (!built) VX_TRACE("GLDevice", "render", "shader cannot be built, drawn without it: " + log);
        program = built.get();
        // A failed build is stored too, as null, so the same source is not compiled and traced
        // again each frame. The map owns the program through a pointer, so the raw pointers in
        // byShader_ stay valid when the map rehashes.
        programs_.emplace(std::move(key), std::move(built));
    } else {
        program = found->second.get();
    }
    ProgramEntry& e = byShader_[shader];
    e.shader.reset(shader);
    e.version = shader->sourceVersion();
    e.program = program;
    return program;
}

// [SECTION] Targets

void GLDevice::projection(const Frame& frame, const Matrix& m, float out[16]) const {
    // Maps the region to clip space −1..1. For a region with x from 100 to 300, sx is 0.01 and ox
    // is −2, so 100 gives −1 and 300 gives 1. With y from 50 to 150 the window has sy −0.02 and oy
    // 2, so the top edge 50 lands at 1; a layer has sy 0.02 and oy −2, so the same edge lands at
    // −1.
    double w = frame.region.width(), h = frame.region.height();
    double sx = 2.0 / w, ox = -1.0 - 2.0 * frame.region.x0 / w;
    double sy, oy;
    if (frame.layer) {
        // Layers store their top row first, like bitmaps, so they sample the same way.
        sy = 2.0 / h;
        oy = -1.0 - 2.0 * frame.region.y0 / h;
    } else {
        sy = -2.0 / h;
        oy = 1.0 + 2.0 * frame.region.y0 / h;
    }
    // Column-major, as GL expects: the translation sits in the last four values. It is m followed
    // by the region mapping, so m.tx and m.ty are scaled by sx and sy before ox and oy are added.
    float r[16] = {float(sx * m.a),
                   float(sy * m.b),
                   0,
                   0,  //
                   float(sx * m.c),
                   float(sy * m.d),
                   0,
                   0,  //
                   0,
                   0,
                   1,
                   0,  //
                   float(sx * m.tx + ox),
                   float(sy * m.ty + oy),
                   0,
                   1};
    std::memcpy(out, r, sizeof(r));
}

void GLDevice::scissor(const Frame& frame, bool clipped, const RenderRect& clip) {
    if (!clipped) {
        state_.setScissor(false);
        return;
    }
    RenderRect c = clip.intersect(frame.region);
    // An intersection without overlap may have negative sizes, which glScissor rejects; a
    // zero-sized box is valid and lets nothing through.
    if (c.empty()) c = {0, 0, 0, 0};
    // GL counts scissor rows from the bottom. In a window 600 high, a clip from y 100 to 150
    // starts at 600 − 150 = 450. A layer is stored top row first, so there the offset from its top
    // edge is used as it is.
    GLint y = frame.layer ? c.y0 - frame.region.y0 : frame.region.height() - (c.y1 - frame.region.y0);
    state_.setScissor(true, c.x0 - frame.region.x0, c.empty() ? 0 : y, c.width(), c.height());
}

void GLDevice::setTarget(const Frame& frame, bool clear) {
    state_.bindFramebuffer(frame.fbo);
    state_.setViewport(0, 0, frame.region.width(), frame.region.height());
    if (clear) {
        // glClear obeys the scissor, so a box left by an earlier draw would leave part of the
        // target uncleared.
        state_.setScissor(false);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

// Reuses a free target of exactly this size or makes a new one. The pixels are undefined or left
// from an earlier use, so the caller has to clear the target or cover it completely. It stays
// reserved until inUse is reset, by endLayer or by releaseTargets.
GLDevice::Target* GLDevice::acquireTarget(Int width, Int height) {
    for (auto& t : targets_) {
        if (!t->inUse && t->width == width && t->height == height) {
            t->inUse = true;
            t->lastUsed = frameNumber_;
            return t.get();
        }
    }
    auto t = std::make_unique<Target>();
    t->width = width;
    t->height = height;
    glGenTextures(1, &t->texture);
    state_.bindTexture(0, t->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &t->fbo);
    state_.bindFramebuffer(t->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        VX_TRACE("GLDevice", "render",
                 "filter layer framebuffer is incomplete; the layer is drawn without filters");
    }
    t->inUse = true;
    t->lastUsed = frameNumber_;
    targets_.push_back(std::move(t));
    return targets_.back().get();
}

void GLDevice::releaseTargets() {
    // Frames hold raw pointers to targets, so this may run only once no layer frame is open.
    for (size_t i = 0; i < targets_.size();) {
        Target& t = *targets_[i];
        t.inUse = false;
        if (frameNumber_ - t.lastUsed > TARGET_KEEP_FRAMES) {
            // The cached bindings are dropped before the delete: GL can hand the same name out
            // again, and a stale record would then make the bind of a new object look redundant.
            state_.forgetTexture(t.texture);
            if (state_.boundFramebuffer() == t.fbo) state_.bindFramebuffer(0);
            glDeleteFramebuffers(1, &t.fbo);
            glDeleteTextures(1, &t.texture);
            // The next element moves into slot i, so the index advances only when nothing was
            // erased.
            targets_.erase(targets_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// [SECTION] Drawing

void GLDevice::setVertexPointers(const GLProgram& program, const VertexLayout& layout) {
    // Pointers start at float 0 of the buffer and draws select their vertices through a base
    // vertex, so consecutive draws with the same program, buffer and layout need no new setup.
    if (pointerKnown_ && pointerProgram_ == program.id() && pointerBuffer_ == stream_.vertexBuffer() &&
        pointerLayout_ == layout)
        return;
    pointerKnown_ = true;
    pointerProgram_ = program.id();
    pointerBuffer_ = stream_.vertexBuffer();
    pointerLayout_ = layout;
    // glVertexAttribPointer records the array buffer bound at that moment, so this bind has to
    // come first.
    state_.bindArrayBuffer(stream_.vertexBuffer());
    auto stride = static_cast<GLsizei>(layout.stride * sizeof(float));
    glVertexAttribPointer(GLProgram::ATTR_POSITION, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(GLProgram::ATTR_TEXTURE_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    bool used[GLState::MAX_ATTRS] = {};
    used[GLProgram::ATTR_POSITION] = used[GLProgram::ATTR_TEXTURE_COORD] = true;
    for (int i = 0; i < layout.count; ++i) {
        const VertexLayout::Attribute& a = layout.attributes[i];
        if (a.declaration >= program.declarations().size()) continue;
        GLint loc = program.location(a.declaration);
        // A location of −1 means the linked program does not use the attribute. A location that
        // already has a pointer is skipped, so a declaration cannot replace position or texture
        // coordinates.
        if (loc < 0 || loc >= GLState::MAX_ATTRS || used[loc]) continue;
        glVertexAttribPointer(static_cast<GLuint>(loc), a.components, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(size_t(a.offset) * sizeof(float)));
        used[loc] = true;
    }
    for (GLuint loc = 0; loc < GLState::MAX_ATTRS; ++loc) {
        state_.setAttribEnabled(loc, used[loc]);
        // Attributes without values read (0, 0, 0, 1); the platform's own get theirs per draw.
        if (!used[loc] && loc >= GLProgram::FIRST_USER_ATTR) state_.setAttribConstant(loc, 0, 0, 0, 1);
    }
}

void GLDevice::setConstantAttribute(GLint location, float value) {
    // Constant attribute values belong to the context, not to the program, so a value left behind
    // would be read by a later draw whose program has an attribute without data there. Going from
    // location 7 to 9 first puts 7 back to (0, 0, 0, 1), then sets 9.
    if (constantAttribute_ >= 0 && constantAttribute_ != location)
        state_.setAttribConstant(GLuint(constantAttribute_), 0, 0, 0, 1);
    if (location >= 0) state_.setAttribConstant(GLuint(location), value, 0, 0, 1);
    constantAttribute_ = location;
}

bool GLDevice::clearInstead(const RenderDraw& d, const RenderQueue& queue, const Frame& frame) {
    static const GLBlend normal = GLBlend::of(BlendMode::NORMAL);
    const Matrix& m = d.transform;
    // With m.b and m.c at 0 there is no rotation or skew, so the corners stay an upright rectangle
    // and two opposite ones are enough to test coverage.
    if (!d.opaque || d.shader != &BuiltinShaders::solid() || d.geometry != RenderDraw::Geometry::QUADS ||
        d.vertexCount != 4 || m.b != 0 || m.c != 0 || d.layout.stride != BuiltinShaders::SOLID_STRIDE)
        return false;
    const GLBlend blend = GLBlend::of(d.blend);
    if (!(blend.func == normal.func) || blend.adjust != GLBlend::NONE) return false;
    constexpr int S = BuiltinShaders::SOLID_STRIDE;
    float v[4 * S];
    queue.copyVertices(d, 0, 4, v);
    // An upright rectangle of one colour: corners in the order quads are written.
    if (v[0] != v[3 * S] || v[S] != v[2 * S] || v[1] != v[S + 1] || v[2 * S + 1] != v[3 * S + 1])
        return false;
    // Floats 4 to 7 of a vertex are its colour, compared bit by bit with those of the first: a
    // gradient cannot be done by a clear.
    for (int k = 1; k < 4; ++k)
        if (std::memcmp(v + 4, v + k * S + 4, 4 * sizeof(float)) != 0) return false;
    // A negative scale swaps the edges, hence the min and max below: with m.a −1 and m.tx 800,
    // vertices at 0 and 800 give x0 800 and x1 0, which still cover 0..800.
    const double x0 = m.a * v[0] + m.tx, x1 = m.a * v[2 * S] + m.tx;
    const double y0 = m.d * v[1] + m.ty, y1 = m.d * v[2 * S + 1] + m.ty;
    RenderRect area = d.clipped ? d.clip.intersect(frame.region) : frame.region;
    if (area.empty() || std::min(x0, x1) > area.x0 || std::max(x0, x1) < area.x1 ||
        std::min(y0, y1) > area.y0 || std::max(y0, y1) < area.y1)
        return false;
    // glClear ignores the viewport but obeys the scissor, so a clip has to be set for the clear
    // itself. The clear is not counted in issued_.
    scissor(frame, area != frame.region, area);
    glClearColor(v[4], v[5], v[6], v[7]);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

bool GLDevice::coversWindow(const RenderDraw& d, const RenderQueue& queue, const RenderRect& window) {
    const Matrix& m = d.transform;
    // Any of these would let the target show through or change the texels. More than one quad is
    // fine: later quads of the draw land on top of the first, which is the one tested.
    if (!d.showsTexels || d.textureCount < 1 || d.geometry != RenderDraw::Geometry::QUADS ||
        d.vertexCount < 4 || d.blend != BlendMode::NORMAL || d.alpha != 1 || d.hasColorTransform ||
        m.b != 0 || m.c != 0)
        return false;
    if (d.clipped && d.clip.intersect(window) != window) return false;
    const int S = d.layout.stride;
    // Room for four vertices of up to 255 floats each.
    float v[4 * UINT8_MAX];
    queue.copyVertices(d, 0, 4, v);
    if (v[0] != v[3 * S] || v[S] != v[2 * S] || v[1] != v[S + 1] || v[2 * S + 1] != v[3 * S + 1])
        return false;
    const double x0 = m.a * v[0] + m.tx, x1 = m.a * v[2 * S] + m.tx;
    const double y0 = m.d * v[1] + m.ty, y1 = m.d * v[2 * S + 1] + m.ty;
    if (std::min(x0, x1) > window.x0 || std::max(x0, x1) < window.x1 || std::min(y0, y1) > window.y0 ||
        std::max(y0, y1) < window.y1)
        return false;
    // Uploads the texture if it changed: the draw needs it anyway.
    if (!textures_.texture(d.textures[0].source)) return false;
    return textures_.opaque(d.textures[0].source);
}

void GLDevice::draw(const RenderDraw& d, const RenderQueue& queue, const Frame& frame) {
    // An opaque fill over all the target may see is a clear, which the driver does
    // without shading a pixel (every camera's background, every frame).
    if (clearInstead(d, queue, frame)) return;
    const GLBlend blend = GLBlend::of(d.blend);
    // Texels shown as they are at full alpha, without a colour transform or an adjustment of
    // the blend, are what the texel program draws: the draw's own shader would multiply them
    // by 1, with one more value to interpolate per fragment.
    const bool plainTexels = d.showsTexels && d.textureCount > 0 && d.alpha == 1 && !d.hasColorTransform &&
                             blend.adjust == GLBlend::NONE;
    GLProgram* program = plainTexels ? programFor(&BuiltinShaders::texels()) : programFor(d.shader);
    // False when the draw's shader is replaced, by the texel program or by the bitmap fallback
    // below; its uniforms and extra attributes are then left out, since they belong to other
    // declarations.
    bool own = program && !plainTexels;
    VertexLayout layout = d.layout;
    const Float* uniforms = own ? d.uniforms : nullptr;
    // A shader that cannot be built still shows the first texture through the bitmap program; a
    // draw without textures has nothing to fall back on.
    if (!program) {
        if (d.textureCount == 0) return;
        program = programFor(&BuiltinShaders::bitmap());
        if (!program) return;
    }
    // Another program's declarations do not name the draw's attributes.
    if (!own) layout.count = 0;
    // From here on the variant is the program in use. Uniform values and attribute locations
    // belong to a program object, so the calls below must address the variant and not the one it
    // came from.
    program = program->variantFor(uniforms, uniforms ? d.uniformCount : 0, d.hasColorTransform, blend.adjust);
    state_.useProgram(program->id());
    Int texW = 0, texH = 0;
    for (int i = 0; i < d.textureCount; ++i) {
        const RenderTexture& t = d.textures[i];
        GLuint tex = textures_.texture(t.source);
        if (!tex && i == 0) return;  // nothing to show; other inputs read black
        state_.bindTexture(i, tex);
        state_.bindSampler(i, samplers_[t.filter == TextureFilter::LINEAR][t.wrap == TextureWrap::REPEAT]);
        if (i == 0) {
            texW = t.source.width;
            texH = t.source.height;
        }
    }
    float m[16];
    projection(frame, d.transform, m);
    program->setMatrix(m);
    program->setTextureSize(float(texW), float(texH));
    program->setHasColorTransform(d.hasColorTransform);
    program->setUniforms(uniforms, uniforms ? d.uniformCount : 0);
    state_.setBlend(blend.func);
    program->setBlendAdjust(blend.adjust);
    // An opaque draw under normal blending comes out as its own colour: reading the
    // target for it would only cost time (a full-view background fill, every frame).
    static const GLBlend normal = GLBlend::of(BlendMode::NORMAL);
    state_.setBlendEnabled(!(d.opaque && blend.func == normal.func && blend.adjust == GLBlend::NONE));
    scissor(frame, d.clipped, d.clip);
    setVertexPointers(*program, layout);
    // An attribute the vertices leave out reads its constant; the one the last draw set goes
    // back to the value of attributes without values.
    GLint constant = -1;
    // The lower bound keeps a shader's attribute from overwriting the platform's own, which are
    // set just below.
    if (d.hasConstantAttribute && own && d.constantDeclaration < program->declarations().size()) {
        const GLint loc = program->location(d.constantDeclaration);
        if (loc >= GLint(GLProgram::FIRST_USER_ATTR) && loc < GLState::MAX_ATTRS) constant = loc;
    }
    // This has to follow setVertexPointers, which resets user attributes without an array to (0,
    // 0, 0, 1) and would wipe the value.
    setConstantAttribute(constant, d.constantValue);
    state_.setAttribConstant(GLProgram::ATTR_ALPHA, d.alpha, 0, 0, 1);
    state_.setAttribConstant(GLProgram::ATTR_COLOR_MULTIPLIER, d.colorMultiplier[0], d.colorMultiplier[1],
                             d.colorMultiplier[2], d.colorMultiplier[3]);
    state_.setAttribConstant(GLProgram::ATTR_COLOR_OFFSET, d.colorOffset[0], d.colorOffset[1],
                             d.colorOffset[2], d.colorOffset[3]);

    // Turns a float offset into a vertex index: firstFloat 96 with a stride of 8 is vertex 12. The
    // offset must be a multiple of the stride, or the division would cut it to the wrong vertex.
    auto base = static_cast<GLint>(d.firstFloat / layout.stride);
    if (d.geometry == RenderDraw::Geometry::QUADS) {
        uint32_t quads = d.vertexCount / 4;
        // The indices are 16 bits wide and reach a limited number of quads, so a long run is
        // split. Each part reads the index buffer from its start and moves the base vertex by 4
        // per quad already drawn.
        for (uint32_t q = 0; q < quads; q += uint32_t(GLStreamBuffer::MAX_QUADS_PER_DRAW)) {
            uint32_t n = quads - q;
            if (n > GLStreamBuffer::MAX_QUADS_PER_DRAW) n = uint32_t(GLStreamBuffer::MAX_QUADS_PER_DRAW);
            glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr,
                                     base + GLint(q * 4));
            ++issued_;
        }
    } else {
        glDrawArrays(GL_TRIANGLES, base, GLsizei(d.vertexCount));
        ++issued_;
    }
}

// The caller must already have bound the destination and set the blend function, blend adjustment
// and uniforms; the rest of the state is set here, because it may be left over from any draw.
void GLDevice::drawLayerQuad(GLProgram& program, GLuint texture, const RenderRect& region,
                             uint32_t layerIndex, const Frame& into, TextureFilter filter, int unit) {
    state_.setBlendEnabled(true);
    state_.useProgram(program.id());
    state_.bindTexture(unit, texture);
    // Wrap index 0 clamps, so linear sampling at a layer's border does not pull in pixels from the
    // opposite edge.
    state_.bindSampler(unit, samplers_[filter == TextureFilter::LINEAR][0]);
    float m[16];
    projection(into, Matrix(), m);
    program.setMatrix(m);
    program.setTextureSize(float(region.width()), float(region.height()));
    program.setHasColorTransform(false);
    state_.setScissor(false);
    VertexLayout layout;
    setVertexPointers(program, layout);
    setConstantAttribute(-1, 0);
    state_.setAttribConstant(GLProgram::ATTR_ALPHA, 1, 0, 0, 1);
    state_.setAttribConstant(GLProgram::ATTR_COLOR_MULTIPLIER, 1, 1, 1, 1);
    state_.setAttribConstant(GLProgram::ATTR_COLOR_OFFSET, 0, 0, 0, 0);
    // Layer quads have 4 floats per vertex and 4 vertices each: with utilityFirst_ at 104, layer 2
    // starts at vertex 26 + 8 = 34.
    GLint base = GLint(utilityFirst_ / 4 + layerIndex * 4);
    glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, base);
    ++issued_;
}

void GLDevice::endLayer(const RenderQueue::Layer& layer, uint32_t layerIndex) {
    // Copied because the pop destroys the element. The reference to the parent stays valid as long
    // as nothing is pushed onto frames_ in this method.
    Frame top = frames_.back();
    frames_.pop_back();
    const Frame& parent = frames_.back();
    const GLBlend layerBlend = GLBlend::of(layer.blend);
    Target* current = top.target;
    // The last filter draws straight into the parent with the layer's blend: its pass onto a
    // cleared target followed by a 1:1 composite would give the same pixels at twice the fill.
    const auto runs = [](const BitmapFilter* f) {
        // Must agree with the branches in the loop below that choose a program. If it counted a
        // filter the loop ignores, the real last filter would take an extra target and a separate
        // composite.
        if (auto* sf = dynamic_cast<const ShaderFilter*>(f)) return static_cast<bool>(sf->shader);
        return dynamic_cast<const ColorMatrixFilter*>(f) != nullptr;
    };
    bool composited = false;
    if (layer.filters) {
        const std::vector<Ref<BitmapFilter>>& filters = *layer.filters;
        for (size_t i = 0; i < filters.size(); ++i) {
            BitmapFilter* filter = filters[i].get();
            GLProgram* program = nullptr;
            Shader* shader = nullptr;
            TextureFilter sampling = TextureFilter::NEAREST;
            int unit = 0;
            scratchUniforms_.clear();
            if (auto* sf = dynamic_cast<ShaderFilter*>(filter); sf && sf->shader) {
                shader = sf->shader.get();
                program = programFor(shader);
                shader->packUniforms(scratchUniforms_);
                if (ShaderInput* in = shader->input("bitmap")) {
                    sampling = in->filter;
                    unit = in->index < GLState::MAX_UNITS ? in->index : 0;
                }
            } else if (auto* cm = dynamic_cast<ColorMatrixFilter*>(filter)) {
                shader = &BuiltinShaders::colorMatrix();
                program = programFor(shader);
                // Rows hold four factors and then an offset: v[7] is row 1, column 2 and becomes
                // value 2 · 4 + 1 = 9 of the uniforms. An offset of 51 is passed as 0.2.
                const auto& v = cm->matrix;
                // Column-major 4 x 4 of the matrix rows, then the offsets in 0..1.
                for (int col = 0; col < 4; ++col)
                    for (int row = 0; row < 4; ++row)
                        scratchUniforms_.push_back(v[size_t(row) * 5 + size_t(col)]);
                for (int row = 0; row < 4; ++row) scratchUniforms_.push_back(v[size_t(row) * 5 + 4] / 255.0);
            }
            // A filter without a program is skipped and the image in current goes on unchanged to
            // the next one.
            if (!program) continue;
            bool last = true;
            for (size_t j = i + 1; j < filters.size() && last; ++j) last = !runs(filters[j].get());
            Target* out = nullptr;
            Frame pass = top;
            if (last) {
                pass = parent;
                setTarget(pass, false);
            } else {
                // A pass cannot sample the texture it renders to, so it needs a second target.
                // current is still marked in use and cannot be returned here. The copied frame
                // keeps the layer's region and row order, so the quad maps 1:1.
                out = acquireTarget(top.region.width(), top.region.height());
                pass.fbo = out->fbo;
                pass.target = out;
                setTarget(pass, true);
            }
            state_.useProgram(program->id());
            program->setUniforms(scratchUniforms_.data(), scratchUniforms_.size());
            // Between filters the target was just cleared, so normal blending gives S + 0 · (1 −
            // Sa) = S, the filter's output as it is.
            const GLBlend blend = last ? layerBlend : GLBlend::of(BlendMode::NORMAL);
            state_.setBlend(blend.func);
            program->setBlendAdjust(last ? blend.adjust : GLBlend::NONE);
            // Other inputs of the shader read their own bitmaps.
            for (const Ref<ShaderInput>& in : shader->inputs()) {
                if (in->name == "bitmap" || !in->input || in->index >= GLState::MAX_UNITS) continue;
                const BitmapData& b = *in->input;
                TextureSource src{&b, b.data(), b.get_width(), b.get_height(), b.get_version()};
                if (b.get_disposed()) src.argb = nullptr;
                GLuint tex = textures_.texture(src);
                state_.bindTexture(in->index, tex);
                state_.bindSampler(
                    in->index,
                    samplers_[in->filter == TextureFilter::LINEAR][in->wrap == TextureWrap::REPEAT]);
            }
            drawLayerQuad(*program, current->texture, top.region, layerIndex, pass, sampling, unit);
            // Freed as soon as it has been read, so two targets serve a longer chain: with three
            // filters the first can write T1 from T0, the second T0 from T1, and the third goes to
            // the parent.
            current->inUse = false;
            if (last) {
                composited = true;
                break;
            }
            current = out;
        }
    }
    // Reached when no filter ran, or when the one expected to be last had no program. With filters
    // A and B where B fails to build, A has drawn into its own target and that result is
    // composited here.
    if (!composited) {
        setTarget(parent, false);
        if (GLProgram* composite = programFor(&BuiltinShaders::bitmap())) {
            state_.useProgram(composite->id());
            state_.setBlend(layerBlend.func);
            composite->setBlendAdjust(layerBlend.adjust);
            composite->setUniforms(nullptr, 0);
            drawLayerQuad(*composite, current->texture, top.region, layerIndex, parent,
                          TextureFilter::NEAREST);
        }
        current->inUse = false;
    }
}

void GLDevice::render(const RenderQueue& queue) {
    ++frameNumber_;
    issued_ = 0;
    if (queue.targetWidth <= 0 || queue.targetHeight <= 0) return;  // a minimised window
    state_.bindVertexArray(stream_.vertexArray());

    size_t layerCount = queue.layers().size();
    // Rounded up to a multiple of 4 floats so the layer quads start on a whole vertex: 101 floats
    // put them at 104.
    size_t util = (queue.vertexFloats() + 3) / 4 * 4;
    // Without a mapping the ops are skipped altogether and the frame is just the clear colour.
    float* p = stream_.map(util + layerCount * LAYER_QUAD_FLOATS);
    if (p) {
        queue.writeVertices(p);
        for (size_t i = 0; i < layerCount; ++i) {
            const RenderRect& r = queue.layers()[i].region;
            float* q = p + util + i * LAYER_QUAD_FLOATS;
            const float quad[LAYER_QUAD_FLOATS] = {
                float(r.x0), float(r.y0), 0, 0, float(r.x1), float(r.y0), 1, 0,
                float(r.x1), float(r.y1), 1, 1, float(r.x0), float(r.y1), 0, 1};
            std::memcpy(q, quad, sizeof(quad));
        }
        // GL may not draw from a buffer that is still mapped this way, so writing ends before the
        // first draw.
        stream_.unmap();
    }
    utilityFirst_ = static_cast<uint32_t>(util);

    frames_.clear();
    Frame window;
    window.region = {0, 0, queue.targetWidth, queue.targetHeight};
    frames_.push_back(window);
    setTarget(window, false);
    state_.setScissor(false);
    // Packed as 0xRRGGBB: 0xFF8000 becomes 1.0, about 0.5 and 0. The top byte is ignored and the
    // window is cleared opaque.
    uint32_t c = queue.clearColor;
    glClearColor(float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f,
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    // A background in opaque texels over all of a frame (the window or a layer) hides what
    // was drawn into that frame before it (stacked backgrounds of menus and stages, a
    // camera's fill under its backdrop): the frame starts there, drawn without blending, and
    // a layer that starts so needs no clear first. startAt_[s] is the cover of the frame whose
    // ops start at s (0: the window; a layer's begin + 1).
    const std::vector<RenderQueue::Op>& ops = queue.ops();
    // One entry more than there are ops, because a layer opened by the last op would start at
    // ops.size().
    startAt_.assign(ops.size() + 1, NO_COVER);
    replayed_.assign(ops.size(), 0);
    if (p) {
        openFrames_.clear();
        openFrames_.push_back({0, window.region});
        for (size_t i = 0; i < ops.size(); ++i) {
            const RenderQueue::Op& op = ops[i];
            if (op.kind == RenderQueue::Op::BEGIN_LAYER) {
                openFrames_.push_back({uint32_t(i + 1), queue.layers()[op.index].region});
            } else if (op.kind == RenderQueue::Op::END_LAYER) {
                if (openFrames_.size() > 1) openFrames_.pop_back();
            } else if (coversWindow(queue.draws()[op.index], queue, openFrames_.back().region)) {
                // A later cover overwrites an earlier one, so the last in the frame wins. Take
                // draw 0, cover 1, begin 2, draw 3, cover 4, end 5: startAt_[0] is 1 and
                // startAt_[3] is 4, so ops 0 and 3 are not replayed.
                startAt_[openFrames_.back().start] = uint32_t(i);
            }
        }
    }
    if (p) {
        for (size_t i = startAt_[0] == NO_COVER ? 0 : startAt_[0]; i < ops.size(); ++i) {
            const RenderQueue::Op& op = ops[i];
            replayed_[i] = 1;
            switch (op.kind) {
                case RenderQueue::Op::DRAW: {
                    const RenderDraw& d = queue.draws()[op.index];
                    const uint32_t start = frames_.back().layer ? frames_.back().opsStart : 0;
                    if (startAt_[start] == i) {
                        // The copy is marked opaque so that draw turns blending off. In a layer
                        // this is required: the target was not cleared and may hold pixels of an
                        // earlier use.
                        RenderDraw opaque = d;
                        opaque.opaque = true;
                        draw(opaque, queue, frames_.back());
                    } else {
                        draw(d, queue, frames_.back());
                    }
                    break;
                }
                case RenderQueue::Op::BEGIN_LAYER: {
                    const RenderQueue::Layer& l = queue.layers()[op.index];
                    Target* t = acquireTarget(l.region.width(), l.region.height());
                    Frame f;
                    f.fbo = t->fbo;
                    f.region = l.region;
                    f.layer = true;
                    f.target = t;
                    f.layerIndex = op.index;
                    f.opsStart = uint32_t(i + 1);
                    frames_.push_back(f);
                    const uint32_t cover = startAt_[i + 1];
                    setTarget(f, cover == NO_COVER);
                    // One less than the cover, because the loop's increment follows. Layers opened
                    // and closed inside the skipped range are left out whole, so the frame stack
                    // stays balanced.
                    if (cover != NO_COVER) i = cover - 1;
                    break;
                }
                case RenderQueue::Op::END_LAYER:
                    if (frames_.size() > 1) endLayer(queue.layers()[op.index], op.index);
                    break;
            }
        }
    }
    while (frames_.size() > 1) frames_.pop_back();
    if (p) stream_.drawn();
    // Leaves the window bound with its full viewport, and moves off any layer framebuffer before
    // releaseTargets deletes old ones.
    setTarget(frames_.back(), false);
    releaseTargets();
    if (frameNumber_ % SWEEP_EVERY_FRAMES == 0) {
        textures_.sweep();
        // Entries of destroyed shaders go, but their programs stay in programs_, ready for another
        // shader with the same source.
        for (auto it = byShader_.begin(); it != byShader_.end();)
            it = it->second.shader.expired() ? byShader_.erase(it) : std::next(it);
    }
}

}  // namespace platform
