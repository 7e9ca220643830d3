#pragma once

#include <type_traits>
#include <vector>

#include "vexel/tile/VxBaseTilemapBase.h"
#include "vexel/util/VxClass.h"

namespace vexel {

// The base of a tilemap with its tile object type: one Tile per tile index, carrying that
// index's collision sides, its callback and its filter. Tile is a VxObject with the fields
//     VxBaseTilemapBase::TileCallback callbackFunction;
//     const VxClass* filter;
// The tilemap holds its tile objects; the drawing subclass makes them in initTileObjects.
template <class Tile>
class VxBaseTilemap : public VxBaseTilemapBase {
    static_assert(std::is_base_of_v<VxObject, Tile>, "tile objects are game objects");

protected:
    // Filled by the subclass's initTileObjects.
    std::vector<Ref<Tile>> _tileObjects;

public:
    Int get_tileObjectCount() const override { return static_cast<Int>(_tileObjects.size()); }
    VxObject* tileObjectAt(Int tileIndex) const override { return tileAt(tileIndex); }
    Tile* tileAt(Int tileIndex) const {
        return tileIndex >= 0 && static_cast<size_t>(tileIndex) < _tileObjects.size()
                   ? _tileObjects[static_cast<size_t>(tileIndex)].get()
                   : nullptr;
    }

    // Sets the collision sides, callback and filter of the tile objects tile .. tile + range - 1
    // (a range below 1 counts as 1). Throws before changing anything when that passes the last
    // tile object.
    void setTileProperties(Int tile, VxDirectionFlags allowCollisions = VxDirectionFlags::ANY,
                           TileCallback callback = nullptr, const VxClass* callbackFilter = nullptr,
                           Int range = 1) {
        if (range < 1) range = 1;
        const int64_t end = static_cast<int64_t>(tile) + range;
        if (end > static_cast<int64_t>(_tileObjects.size())) {
            throw Error("Index " + num::toString(end) + " exceeds the maximum tile index of " +
                        num::toString(static_cast<Int>(_tileObjects.size())) + ". Please verify the Tile (" +
                        num::toString(tile) + ") and Range (" + num::toString(range) + ") parameters.");
        }
        for (int64_t i = std::max<int64_t>(tile, 0); i < end; ++i) {
            Tile* t = _tileObjects[static_cast<size_t>(i)].get();
            if (!t) continue;
            t->set_allowCollisions(allowCollisions);
            t->callbackFunction = callback;
            t->filter = callbackFilter;
        }
    }
};

}  // namespace vexel
