#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/gl/GLTextureCache.h"

namespace platform {

// Which square cells of a bitmap's texels can show anything: a cell is kept when a texel in
// it, or within one texel of it (what linear filtering reads at its border), is not fully
// transparent. A large quad of such a bitmap can then be drawn as the cells it keeps. The
// map of a source is made once its pixels have stayed the same from one frame to the next
// (a bitmap redrawn every frame is never scanned), and dropped when unused for a while.
class TexelCells {
public:
    static constexpr Int CELL = 64;

    struct Map {
        Int columns = 0;
        Int rows = 0;
        std::vector<uint8_t> kept;  // row by row, 1: may show a texel
        size_t empty = 0;           // cells not kept
        bool keeps(Int column, Int row) const { return kept[size_t(row) * size_t(columns) + size_t(column)]; }
    };

    // The map of the source in this frame, or null while there is none yet (or no cell is empty).
    const Map* find(const TextureSource& source, uint64_t frame);
    // Forgets the maps of dead sources and of those not looked up for `keepFrames` frames.
    void sweep(uint64_t frame, uint64_t keepFrames);
    size_t size() const { return entries_.size(); }

    // The map of `width` × `height` unpremultiplied ARGB texels.
    static void scan(const uint32_t* argb, Int width, Int height, Map& map);

private:
    struct Entry {
        WeakRef<const RefCounted> owner;
        const uint32_t* argb = nullptr;
        Int width = 0;
        Int height = 0;
        uint64_t version = 0;
        uint64_t firstSeen = 0;
        uint64_t lastUsed = 0;
        bool scanned = false;
        Map map;
    };
    std::unordered_map<const RefCounted*, Entry> entries_;
};

}  // namespace platform
