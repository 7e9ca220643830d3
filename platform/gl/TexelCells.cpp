/*
 * Builds and caches, per owner of a pixel source, a grid of the cells that hold visible texels.
 * find restarts an entry when pointer, size or version differ and scans it on a later frame than
 * the one that first saw them; sweep erases entries by age or dead owner.
 */
#include "platform/gl/TexelCells.h"

#include <algorithm>

namespace platform {

void TexelCells::scan(const uint32_t* argb, Int width, Int height, Map& map) {
    map.columns = (width + CELL - 1) / CELL;
    map.rows = (height + CELL - 1) / CELL;
    map.kept.assign(size_t(map.columns) * size_t(map.rows), 0);
    map.empty = 0;
    for (Int row = 0; row < map.rows; ++row) {
        const Int y0 = std::max<Int>(row * CELL - 1, 0), y1 = std::min<Int>((row + 1) * CELL + 1, height);
        for (Int column = 0; column < map.columns; ++column) {
            const Int x0 = std::max<Int>(column * CELL - 1, 0);
            const Int x1 = std::min<Int>((column + 1) * CELL + 1, width);
            bool shows = false;
            for (Int y = y0; y < y1 && !shows; ++y) {
                const uint32_t* line = argb + size_t(y) * size_t(width);
                uint32_t alpha = 0;
                // Whole pixels are ORed together, but the test below looks at the top byte alone,
                // so colour under zero alpha does not count.
                for (Int x = x0; x < x1; ++x) alpha |= line[x];
                shows = (alpha >> 24) != 0;
            }
            map.kept[size_t(row) * size_t(map.columns) + size_t(column)] = shows ? 1 : 0;
            if (!shows) ++map.empty;
        }
    }
}

const TexelCells::Map* TexelCells::find(const TextureSource& s, uint64_t frame) {
    if (!s.owner || !s.argb || s.width <= 0 || s.height <= 0) return nullptr;
    Entry& e = entries_[s.owner];
    // The expiry test matters because a new object can be allocated at a dead owner's address and
    // so find its entry.
    if (e.owner.expired() || e.argb != s.argb || e.width != s.width || e.height != s.height ||
        e.version != s.version) {
        e.owner.reset(s.owner);
        e.argb = s.argb;
        e.width = s.width;
        e.height = s.height;
        e.version = s.version;
        e.firstSeen = frame;
        e.scanned = false;
    }
    e.lastUsed = frame;
    if (!e.scanned && frame > e.firstSeen) {
        scan(s.argb, s.width, s.height, e.map);
        e.scanned = true;
    }
    return e.scanned && e.map.empty > 0 ? &e.map : nullptr;
}

void TexelCells::sweep(uint64_t frame, uint64_t keepFrames) {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = frame - it->second.lastUsed > keepFrames || it->second.owner.expired() ? entries_.erase(it)
                                                                                    : std::next(it);
}

}  // namespace platform
