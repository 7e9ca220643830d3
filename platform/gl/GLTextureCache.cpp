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

void GLTextureCache::upload(Entry& e, const TextureSource& s) {
    const size_t width = static_cast<size_t>(s.width);
    const size_t height = static_cast<size_t>(s.height);
    e.opaque = opaquePixels(s.argb, width * height);
    if (!e.texture) glGenTextures(1, &e.texture);
    state_.bindTexture(0, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const bool inPlace = e.width == s.width && e.height == s.height;
    // Little-endian ARGB words are B, G, R, A in memory. Opaque pixels are their own
    // premultiplied form: they go up as they are, in one call.
    const size_t band = e.opaque ? height : std::max<size_t>(1, SCRATCH_PIXELS / width);
    const uint32_t* first = e.opaque ? s.argb : premultiplied(s.argb, width * std::min(band, height));
    if (inPlace) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, s.width, GLsizei(std::min(band, height)), GL_BGRA,
                        GL_UNSIGNED_BYTE, first);
        ++updates;
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // A texture of more than one band is allocated empty and filled band by band.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.width, s.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     band >= height ? first : nullptr);
        if (band < height)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, s.width, GLsizei(band), GL_BGRA, GL_UNSIGNED_BYTE, first);
        ++uploads;
    }
    for (size_t top = band; top < height; top += band) {
        const size_t rows = std::min(band, height - top);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, GLint(top), s.width, GLsizei(rows), GL_BGRA, GL_UNSIGNED_BYTE,
                        premultiplied(s.argb + top * width, rows * width));
    }
    e.width = s.width;
    e.height = s.height;
    e.version = s.version;
}

const uint32_t* GLTextureCache::premultiplied(const uint32_t* argb, size_t count) {
    scratch_.resize(count);
    for (size_t i = 0; i < count; ++i) scratch_[i] = premultiply(argb[i]);
    return scratch_.data();
}

bool GLTextureCache::opaque(const TextureSource& s) const {
    auto it = s.owner ? entries_.find(Key{s.owner, s.top}) : entries_.end();
    return it != entries_.end() && it->second.texture && it->second.version == s.version &&
           it->second.width == s.width && it->second.height == s.height && it->second.opaque;
}

GLuint GLTextureCache::texture(const TextureSource& s) {
    if (!s.owner) return 0;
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
        return 0;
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
        return 0;
    }
    e.refused = false;
    if (!e.texture || e.version != s.version || e.width != s.width || e.height != s.height) upload(e, s);
    return e.texture;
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
