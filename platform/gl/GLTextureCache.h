#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace platform {

class GLState;

// What a texture is made from: unpremultiplied ARGB rows (top row first) of an object
// whose identity and life the cache follows, and a counter that changes with the pixels.
struct TextureSource {
    const RefCounted* owner = nullptr;
    const uint32_t* argb = nullptr;  // null: nothing to show (disposed)
    Int width = 0;
    Int height = 0;
    uint64_t version = 0;
    // A strip of a tall bitmap: the bitmap row that argb starts at. Each strip of one owner
    // is a texture of its own.
    Int top = 0;
};

// One GL texture per pixel source (per strip of a tall one), uploaded premultiplied when first drawn and
// again when the source's version moves (in place when the size is unchanged). Textures of sources that died
// or were disposed are deleted by sweep(). Pixels are converted into a scratch buffer of at most
// SCRATCH_PIXELS (or one row, if wider) and go up in bands of that size, so a large picture leaves no
// buffer of its size behind.
class GLTextureCache {
public:
    explicit GLTextureCache(GLState& state);
    ~GLTextureCache();
    GLTextureCache(const GLTextureCache&) = delete;
    GLTextureCache& operator=(const GLTextureCache&) = delete;

    // The texture for the source (an upload binds it to unit 0); 0 when it cannot be had (no pixels,
    // empty, or larger than the GL texture limit, which is traced once per source).
    GLuint texture(const TextureSource& source);
    // Uploads the next band of the source's texture ahead of its first draw (texture() does
    // the rest at once when drawn first); true while rows remain. False for a source that
    // cannot have one.
    bool prefetch(const TextureSource& source);
    // Whether the texture of the source, as last uploaded by texture(), is opaque throughout.
    bool opaque(const TextureSource& source) const;
    void sweep();
    void clear();

    // Premultiplies one ARGB pixel, rounding to nearest (as the GL blend expects).
    static uint32_t premultiply(uint32_t argb);

    size_t size() const { return entries_.size(); }
    // Full uploads and in-place updates since construction.
    uint64_t uploads = 0;
    uint64_t updates = 0;
    Int maxTextureSize() const { return maxSize_; }
    // Pixels of the premultiplying scratch buffer (4 MiB).
    static constexpr size_t SCRATCH_PIXELS = size_t(1) << 20;

private:
    struct Entry {
        WeakRef<const RefCounted> owner;
        GLuint texture = 0;
        Int width = 0;
        Int height = 0;
        uint64_t version = 0;
        bool refused = false;
        bool opaque = false;  // every pixel of the upload had alpha 255
        Int filled = 0;       // rows uploaded from the top; the texture is whole at height
    };
    GLState& state_;
    Int maxSize_ = 0;
    struct Key {
        const RefCounted* owner;
        Int top;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.owner) ^ (size_t(uint32_t(k.top)) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::vector<uint32_t> scratch_;
    // The source's entry, its texture begun when missing or stale; null when it cannot have one.
    Entry* entryFor(const TextureSource& s);
    // Storage for the source (kept when the size is the same), nothing uploaded yet.
    void begin(Entry& e, const TextureSource& s);
    // Uploads up to maxRows rows from the first not yet up.
    void fill(Entry& e, const TextureSource& s, size_t maxRows);
    // Rows of one band: what the scratch buffer holds (one at least).
    static size_t bandRows(Int width) { return std::max<size_t>(1, SCRATCH_PIXELS / size_t(width)); }
    // The count pixels as texels (R, G, B, A bytes, premultiplied unless opaque), in the
    // scratch buffer.
    const uint32_t* texels(const uint32_t* argb, size_t count, bool opaque);
    void release(Entry& e);
};

}  // namespace platform
