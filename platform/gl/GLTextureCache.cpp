#include "platform/gl/GLTextureCache.h"

#include <algorithm>
#include <string>

#include "platform/core/Trace.h"
#include "platform/gl/GLInfo.h"
#include "platform/gl/GLState.h"

namespace platform {

namespace {

bool opaquePixels(const uint32_t* argb, size_t count) {
    // Blocks of 1,024 pixels: a transparent bitmap stops at its first block, an opaque one is
    // one pass of wide ANDs.
    constexpr size_t BLOCK = 1024;
    for (size_t at = 0; at < count; at += BLOCK) {
        const size_t end = std::min(count, at + BLOCK);
        uint32_t alpha = 0xFF000000u;
        for (size_t i = at; i < end; ++i) alpha &= argb[i];
        if ((alpha & 0xFF000000u) != 0xFF000000u) return false;
    }
    return true;
}

}  // namespace

GLTextureCache::GLTextureCache(GLState& state) : state_(state) {
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    maxSize_ = max;
}

GLTextureCache::~GLTextureCache() {
    if (GLInfo::hasContext()) clear();
}

uint32_t GLTextureCache::premultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto mul = [a](uint32_t c) {
        uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    return (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
}

void GLTextureCache::release(Entry& e) {
    if (e.texture) {
        state_.forgetTexture(e.texture);
        glDeleteTextures(1, &e.texture);
        e.texture = 0;
    }
}

void GLTextureCache::begin(Entry& e, const TextureSource& s) {
    if (!e.texture) glGenTextures(1, &e.texture);
    state_.bindTexture(0, e.texture);
    if (e.width == s.width && e.height == s.height) {
        ++updates;
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.width, s.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        ++uploads;
    }
    e.width = s.width;
    e.height = s.height;
    e.version = s.version;
    e.filled = 0;
    e.opaque = true;
}

void GLTextureCache::fill(Entry& e, const TextureSource& s, size_t maxRows) {
    const size_t width = static_cast<size_t>(s.width);
    const size_t from = static_cast<size_t>(e.filled);
    const size_t end = from + std::min(maxRows, static_cast<size_t>(s.height) - from);
    state_.bindTexture(0, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The rows go up band by band through the scratch buffer, premultiplied and in the
    // texture's own R, G, B, A byte order: a software driver copies those as they are, where
    // from B, G, R, A it converts every texel.
    const size_t band = bandRows(s.width);
    for (size_t top = from; top < end; top += band) {
        const size_t count = std::min(band, end - top) * width;
        const uint32_t* pixels = s.argb + top * width;
        const bool opaque = opaquePixels(pixels, count);
        e.opaque = e.opaque && opaque;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, GLint(top), s.width, GLsizei(count / width), GL_RGBA,
                        GL_UNSIGNED_BYTE, texels(pixels, count, opaque));
    }
    e.filled = Int(end);
}

namespace {

// One texel from an opaque pixel: R and B change places.
inline uint32_t swapRedBlue(uint32_t p) {
    return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
}

// One texel from a translucent pixel: c · a / 255 rounded (the figures of premultiply()), red
// and blue side by side in one word (each product stays below 2^16), then R and B swapped.
inline uint32_t premultipliedTexel(uint32_t p) {
    const uint32_t a = p >> 24;
    uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t g = ((p >> 8) & 0xFFu) * a + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xFFu;
    return (a << 24) | (g << 8) | ((rb & 0xFFu) << 16) | (rb >> 16);
}

// Runs of eight without branches, which the compiler turns into vector code, then the rest.
template <uint32_t (*Texel)(uint32_t)>
void convert(const uint32_t* __restrict in, uint32_t* __restrict out, size_t count) {
    constexpr size_t RUN = 8;
    size_t i = 0;
    for (; i + RUN <= count; i += RUN)
        for (size_t j = 0; j < RUN; ++j) out[i + j] = Texel(in[i + j]);
    for (; i < count; ++i) out[i] = Texel(in[i]);
}

}  // namespace

const uint32_t* GLTextureCache::texels(const uint32_t* argb, size_t count, bool opaque) {
    scratch_.resize(count);
    if (opaque)
        convert<swapRedBlue>(argb, scratch_.data(), count);
    else
        convert<premultipliedTexel>(argb, scratch_.data(), count);
    return scratch_.data();
}

bool GLTextureCache::opaque(const TextureSource& s) const {
    auto it = s.owner ? entries_.find(Key{s.owner, s.top}) : entries_.end();
    return it != entries_.end() && it->second.texture && it->second.version == s.version &&
           it->second.width == s.width && it->second.height == s.height &&
           it->second.filled == it->second.height && it->second.opaque;
}

GLTextureCache::Entry* GLTextureCache::entryFor(const TextureSource& s) {
    if (!s.owner) return nullptr;
    const Key key{s.owner, s.top};
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.owner.expired()) {
        // A new object at the address of a dead one.
        release(it->second);
        entries_.erase(it);
        it = entries_.end();
    }
    if (!s.argb || s.width <= 0 || s.height <= 0) {
        if (it != entries_.end()) {
            release(it->second);
            entries_.erase(it);
        }
        return nullptr;
    }
    if (it == entries_.end()) {
        it = entries_.try_emplace(key).first;
        it->second.owner.reset(s.owner);
    }
    Entry& e = it->second;
    if (s.width > maxSize_ || s.height > maxSize_) {
        if (!e.refused) {
            VX_TRACE("GLTextureCache", "texture",
                     "bitmap of " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                         " exceeds the texture limit of " + std::to_string(maxSize_) + " and is not drawn");
            e.refused = true;
        }
        release(e);
        e.width = e.height = 0;
        return nullptr;
    }
    e.refused = false;
    if (!e.texture || e.version != s.version || e.width != s.width || e.height != s.height) begin(e, s);
    return &e;
}

GLuint GLTextureCache::texture(const TextureSource& s) {
    Entry* e = entryFor(s);
    if (!e) return 0;
    if (e->filled < e->height) fill(*e, s, SIZE_MAX);
    return e->texture;
}

bool GLTextureCache::prefetch(const TextureSource& s) {
    Entry* e = entryFor(s);
    if (!e || e->filled >= e->height) return false;
    fill(*e, s, bandRows(s.width));
    return e->filled < e->height;
}

void GLTextureCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GLTextureCache::clear() {
    for (auto& [key, e] : entries_) release(e);
    entries_.clear();
}

}  // namespace platform
