#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "vexel/tile/VxBaseTilemap.h"

namespace vexel::test {

// A tile object as a drawing subclass would have one.
class GridTile : public VxObject {
public:
    VxBaseTilemapBase::TileCallback callbackFunction;
    const VxClass* filter = nullptr;
    Int index = 0;
};

// The tilemap base with its hooks filled in the plainest way: square cells of the tile size
// at the map's position, tile objects for indices 0 .. tileCount - 1 that are solid from
// the collide index up, a tile walk over the cells under an object's box and a sampled ray.
// Every hook call is logged.
class GridTilemap : public VxBaseTilemap<GridTile> {
public:
    Int tileCount = 64;
    Float tileWidth = 16, tileHeight = 16;
    std::vector<std::string> log;

    void cacheGraphics(Int w, Int h, const VxGraphicAsset&) override {
        log.push_back("cacheGraphics " + std::to_string(w) + "x" + std::to_string(h));
        if (w > 0) tileWidth = w;
        if (h > 0) tileHeight = h;
    }
    void initTileObjects() override {
        log.push_back("initTileObjects");
        _tileObjects.clear();
        for (Int i = 0; i < tileCount; ++i) {
            auto t = makeRef<GridTile>();
            t->index = i;
            t->set_width(tileWidth);
            t->set_height(tileHeight);
            t->set_allowCollisions(i >= get_collideIndex() ? VxDirectionFlags::ANY : VxDirectionFlags::NONE);
            t->set_immovable(true);
            _tileObjects.push_back(t);
        }
    }
    void computeDimensions() override {
        log.push_back("computeDimensions");
        set_width(widthInTiles * tileWidth);
        set_height(heightInTiles * tileHeight);
    }
    void updateMap() override { log.push_back("updateMap"); }
    void setDirty(Bool dirty) override { log.push_back(dirty ? "setDirty" : "setDirty false"); }
    void updateTile(Int tileIndex) override { log.push_back("updateTile " + std::to_string(tileIndex)); }

    Int getTileIndexByCoords(const Ref<VxPoint>& p) override {
        const Int column = num::floorInt((p->x - x) / tileWidth),
                  row = num::floorInt((p->y - y) / tileHeight);
        if (column < 0 || column >= widthInTiles || row < 0 || row >= heightInTiles) return -1;
        return row * widthInTiles + column;
    }
    Ref<VxPoint> getTileCoordsByIndex(Int mapIndex, Bool midpoint) override {
        const Int column = mapIndex % widthInTiles, row = mapIndex / widthInTiles;
        const Float half = midpoint ? 0.5 : 0;
        return VxPoint::get(x + (column + half) * tileWidth, y + (row + half) * tileHeight);
    }
    // Clear when no sample along the segment (every quarter tile) lies in a solid cell.
    Bool ray(const Ref<VxPoint>& start, const Ref<VxPoint>& end, const Ref<VxPoint>&, Float) override {
        const Float dx = end->x - start->x, dy = end->y - start->y;
        const Int steps = std::max(1, num::ceilInt(std::hypot(dx, dy) / (tileWidth / 4)));
        for (Int i = 0; i <= steps; ++i) {
            Ref<VxPoint> p = VxPoint::get(start->x + dx * i / steps, start->y + dy * i / steps);
            const Bool blocked = tileAtPointAllowsCollisions(p);
            p->put();
            if (blocked) return false;
        }
        return true;
    }
    // Each solid cell under the object's box becomes its tile object, placed on the cell.
    Bool overlapsWithCallback(VxObject* object, const TileProcess& callback, Bool flip,
                              const Ref<VxPoint>& position) override {
        const Float ox = position ? position->x : object->x, oy = position ? position->y : object->y;
        const Int c0 = std::max(0, num::floorInt((ox - x) / tileWidth));
        const Int c1 =
            std::min(widthInTiles - 1, num::ceilInt((ox + object->get_width() - x) / tileWidth) - 1);
        const Int r0 = std::max(0, num::floorInt((oy - y) / tileHeight));
        const Int r1 =
            std::min(heightInTiles - 1, num::ceilInt((oy + object->get_height() - y) / tileHeight) - 1);
        Bool any = false;
        for (Int r = r0; r <= r1; ++r) {
            for (Int c = c0; c <= c1; ++c) {
                GridTile* tile = tileAt(getTile(c, r));
                if (!tile || tile->allowCollisions.value == 0) continue;
                tile->setPosition(x + c * tileWidth, y + r * tileHeight);
                tile->last->set(tile->x, tile->y);
                const Bool hit = !callback || (flip ? callback(object, tile) : callback(tile, object));
                if (hit && tile->callbackFunction) tile->callbackFunction(tile, object);
                any = any || hit;
            }
        }
        return any;
    }
};

}  // namespace vexel::test
