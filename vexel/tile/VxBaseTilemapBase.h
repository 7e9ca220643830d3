#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "vexel/VxObject.h"
#include "vexel/system/VxGraphicAsset.h"
#include "vexel/tile/VxTilemapAutoTiling.h"
#include "vexel/util/VxColor.h"

namespace vexel {

class VxCamera;

// A tilemap as code that does not know its tile object type sees it: a grid of tile
// indices, one Int per cell, row by row (cell (x, y) at y * widthInTiles + x), that loads
// from CSV text, lists of Ints or images, auto-tiles, remaps and randomises indices, answers
// queries and overlap tests, and finds paths over its open cells. A cell is solid when the
// tile object of its value has collision sides.
//
// What depends on a tile sheet and on world coordinates is done by the hooks below, which a
// drawing subclass supplies; here each raises "<hook> must be implemented", so a load, a
// path search or a point test on this level stops at its first hook with the work before it
// done. Separation hands objects of kind TILEMAP to overlapsWithCallback.
class VxBaseTilemapBase : public VxObject {
public:
    // Called with the tile object and the object that touched it.
    using TileCallback = std::function<void(VxObject* tile, VxObject* object)>;
    // The process callback of a tile walk: two objects in, whether they counted out.
    using TileProcess = std::function<Bool(VxObject*, VxObject*)>;
    using Path = std::vector<Ref<VxPoint>>;

    // For FULL auto-tiling: for each of the 47 masks that can occur, the mask minus its rank
    // among them, so that they map in increasing order onto tiles 1 to 47; 0 elsewhere.
    static const std::array<Int, 256> offsetAutoTile;

    // `auto` in the engine's own naming; a C++ keyword.
    VxTilemapAutoTiling auto_ = VxTilemapAutoTiling::OFF;
    Int widthInTiles = 0;
    Int heightInTiles = 0;
    Int totalTiles = 0;
    // Index-to-index table applied after auto-tiling, at the next load.
    std::optional<std::vector<Int>> customTileRemap;

private:
    // The tile values that the random replacement replaces, at the next load.
    std::optional<std::vector<Int>> _randomIndices;
    std::optional<std::vector<std::vector<Int>>> _randomChoices;

    // Numbers in [0, 1) for the random replacement; unset uses VxG::random.
    std::function<Float()> _randomLambda;

    Int _startingIndex = 0;
    // The grid; empty until a load.
    std::vector<Int> _data;
    Int _drawIndex = 0;
    Int _collideIndex = 0;

public:
    VxBaseTilemapBase();

    const std::optional<std::vector<Int>>& get_randomIndices() const { return _randomIndices; }
    // The indices of the last load: tiles below the starting index count as 0, below the
    // draw index are not drawn, below the collide index do not collide.
    Int get_startingIndex() const { return _startingIndex; }
    Int get_drawIndex() const { return _drawIndex; }
    Int get_collideIndex() const { return _collideIndex; }

    // [SECTION] Loading
    // Each loader fills the grid and its size, then runs loadMapHelper. With auto-tiling the
    // starting, draw and collide indices all become 1.

    // CSV text, or the id of an asset the loaded manifests list (its text is read). Throws
    // "String in row R, column C is not a valid integer: "F"" for a field that is missing
    // or not an integer.
    VxBaseTilemapBase* loadMapFromCSV(const String& mapData, const VxGraphicAsset& tileGraphic,
                                      Int tileWidth = 0, Int tileHeight = 0,
                                      VxTilemapAutoTiling autoTile = VxTilemapAutoTiling::OFF,
                                      Int startingIndex = 0, Int drawIndex = 1, Int collideIndex = 1);
    VxBaseTilemapBase* loadMapFromArray(const std::vector<Int>& mapData, Int widthInTiles, Int heightInTiles,
                                        const VxGraphicAsset& tileGraphic, Int tileWidth = 0,
                                        Int tileHeight = 0,
                                        VxTilemapAutoTiling autoTile = VxTilemapAutoTiling::OFF,
                                        Int startingIndex = 0, Int drawIndex = 1, Int collideIndex = 1);
    // The width is that of the first row; no rows give an empty map.
    VxBaseTilemapBase* loadMapFrom2DArray(const std::vector<std::vector<Int>>& mapData,
                                          const VxGraphicAsset& tileGraphic, Int tileWidth = 0,
                                          Int tileHeight = 0,
                                          VxTilemapAutoTiling autoTile = VxTilemapAutoTiling::OFF,
                                          Int startingIndex = 0, Int drawIndex = 1, Int collideIndex = 1);
    // The map image turned into CSV (VxStringUtil::bitmapToCSV with invert, scale and the
    // colour map, which it rewrites to RGB) and loaded as such. A source that gives no bitmap
    // loads an empty map, with a trace line.
    VxBaseTilemapBase* loadMapFromGraphic(const VxGraphicAsset& mapGraphic, Bool invert, Int scale,
                                          std::vector<VxColor>* colorMap, const VxGraphicAsset& tileGraphic,
                                          Int tileWidth = 0, Int tileHeight = 0,
                                          VxTilemapAutoTiling autoTile = VxTilemapAutoTiling::OFF,
                                          Int startingIndex = 0, Int drawIndex = 1, Int collideIndex = 1);
    void loadMapHelper(const VxGraphicAsset& tileGraphic, Int tileWidth = 0, Int tileHeight = 0,
                       VxTilemapAutoTiling autoTile = VxTilemapAutoTiling::OFF, Int startingIndex = 0,
                       Int drawIndex = 1, Int collideIndex = 1);
    void postGraphicLoad();
    void applyAutoTile();
    void applyCustomRemap();
    void randomizeIndices();
    void autoTile(Int index);
    void autoTileFull(Int index);
    // Stored for the next load. Throws when random indices come without random choices (the
    // fields stay set).
    void setCustomTileMappings(std::optional<std::vector<Int>> mappings,
                               std::optional<std::vector<Int>> randomIndices = std::nullopt,
                               std::optional<std::vector<std::vector<Int>>> randomChoices = std::nullopt,
                               std::function<Float()> randomLambda = nullptr);

    // [SECTION] Queries and edits
    // Reads outside the grid answer 0, writes outside it false.

    // The value at y * widthInTiles + x (the coordinates themselves are not checked).
    Int getTile(Int x, Int y) const;
    Int getTileByIndex(Int mapIndex) const;
    // The collision sides of the tile object of that index; none without one.
    VxDirectionFlags getTileCollisions(Int tileIndex) const;
    // The map indices holding the tile index, in increasing order; none when it does not occur.
    std::optional<std::vector<Int>> getTileInstances(Int tileIndex) const;
    Bool setTile(Int x, Int y, Int tile, Bool updateGraphics = true);
    // With auto-tiling the cell and its eight neighbours are auto-tiled again.
    Bool setTileByIndex(Int mapIndex, Int tile, Bool updateGraphics = true);
    // The grid itself, or (simple) a new list of 1 for solid cells and 0 for the others.
    const std::vector<Int>& getData() const { return _data; }
    std::vector<Int> getData(Bool simple) const;
    // A rectangle from the pool when none is given.
    Ref<VxRect> getBounds(Ref<VxRect> bounds = nullptr);

    // [SECTION] Tile objects
    // One per tile index, filled by initTileObjects; a value without one is open.
    virtual Int get_tileObjectCount() const = 0;
    virtual VxObject* tileObjectAt(Int tileIndex) const = 0;

    // [SECTION] Overlap
    Bool overlaps(VxBasic* objectOrGroup, Bool inScreenSpace = false, VxCamera* camera = nullptr) override;
    Bool overlapsAt(Float x, Float y, VxBasic* objectOrGroup, Bool inScreenSpace = false,
                    VxCamera* camera = nullptr) override;
    // Whether the cell under the point is solid; a weak point goes back to its pool.
    Bool overlapsPoint(const Ref<VxPoint>& point, Bool inScreenSpace = false,
                       VxCamera* camera = nullptr) override;
    Bool tilemapOverlapsCallback(VxBasic* objectOrGroup, Float x, Float y, Bool inScreenSpace,
                                 VxCamera* camera);
    Bool tilemapOverlapsAtCallback(VxBasic* objectOrGroup, Float x, Float y, Bool inScreenSpace,
                                   VxCamera* camera);
    Bool tileAtPointAllowsCollisions(const Ref<VxPoint>& point);

    // [SECTION] Path finding
    // Diagonal policy: 0 no diagonal steps, 2 only where both orthogonal cells on the way are
    // open, anything else wherever the diagonal cell is open.

    // World points from start to end through the midpoints of open cells; none when either
    // end is solid or outside the map, or no path exists. Weak end points go back to their pool.
    std::optional<Path> findPath(const Ref<VxPoint>& start, const Ref<VxPoint>& end, Bool simplify = true,
                                 Bool raySimplify = false, Int diagonalPolicy = 2);
    // Breadth-first step distances from the start cell: -2 for solid cells, -1 for cells not
    // reached; none when the end is not reached (or an index is outside the map).
    std::optional<std::vector<Int>> computePathDistance(Int startIndex, Int endIndex, Int diagonalPolicy,
                                                        Bool stopOnEnd = true);
    // Appends the cells from startIndex down the falling distances to the cell of distance 0.
    void walkPath(const std::vector<Int>& distances, Int startIndex, Path& points);
    // Null the points that lie on a straight line between their kept neighbours.
    void simplifyPath(Path& points);
    // Null the points that a clear ray from an earlier kept point makes unnecessary.
    void raySimplifyPath(Path& points);

    // [SECTION] Hooks of a drawing subclass
    virtual void cacheGraphics(Int tileWidth, Int tileHeight, const VxGraphicAsset& tileGraphic);
    // Fills the tile objects, one per tile index from 0 up.
    virtual void initTileObjects();
    virtual void computeDimensions();
    virtual void updateMap();
    virtual void setDirty(Bool dirty = true);
    virtual void updateTile(Int tileIndex);
    // The map index of a world point (outside the map: an index outside the grid).
    virtual Int getTileIndexByCoords(const Ref<VxPoint>& coord);
    virtual Ref<VxPoint> getTileCoordsByIndex(Int mapIndex, Bool midpoint = true);
    virtual Bool ray(const Ref<VxPoint>& start, const Ref<VxPoint>& end, const Ref<VxPoint>& result = nullptr,
                     Float resolution = 1);
    // Calls the callback (tile first, or second when flipped) for each tile the object
    // overlaps (at position instead of the object's own when given); true when any call was
    // true, or without a callback when any solid tile was overlapped.
    virtual Bool overlapsWithCallback(VxObject* object, const TileProcess& callback = nullptr,
                                      Bool flipCallbackParams = false,
                                      const Ref<VxPoint>& position = nullptr);

    void destroy() override;

protected:
    // The value is in the grid and its tile object is solid.
    Bool isSolidValue(Int value) const;
    Bool inData(Int mapIndex) const { return mapIndex >= 0 && static_cast<size_t>(mapIndex) < _data.size(); }
    // y * widthInTiles + x; -1 beyond the Int range.
    Int cellIndex(Int x, Int y) const;
    // A grid value, 0 outside.
    Int at(Int mapIndex) const { return inData(mapIndex) ? _data[static_cast<size_t>(mapIndex)] : 0; }
};

}  // namespace vexel
