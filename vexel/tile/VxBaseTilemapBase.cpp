/*
 * Holds a grid of tile indices, row by row in _data, and does the work that needs no drawing:
 * loading, auto-tiling, edits, overlap tests and path finding. Each loader fills _data and the
 * grid size, then hands over to loadMapHelper, which rewrites the indices and calls the subclass's
 * hooks for graphics, tile objects and dimensions. Whether a cell is solid is not stored in the
 * grid: its index is looked up among the tile objects, so queries and paths need those to exist
 * first. Paths come from a breadth-first flood from the start, walked back from the end.
 */
#include "vexel/tile/VxBaseTilemapBase.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/assets/Assets.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/group/VxTypedGroupBase.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/VxAssets.h"
#include "vexel/util/VxArrayUtil.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

namespace {

// A corner bit counts only with both of its edge bits.
constexpr bool validMask(Int m) {
    // All the given bits must be set. The bits run clockwise from the top: 1 up, 2 up-right, 4
    // right, 8 down-right, 16 down, 32 down-left, 64 left, 128 up-left.
    auto has = [m](Int bits) { return (m & bits) == bits; };
    return (!has(2) || has(1 | 4)) && (!has(8) || has(4 | 16)) && (!has(32) || has(16 | 64)) &&
           (!has(128) || has(64 | 1));
}

// Numbers the valid masks in rising order and stores what to subtract from a mask to get its
// number. The valid masks begin 0, 1, 4, 5, 7, 16, so mask 7 has rank 4 and offset 3, and mask 255
// has rank 46 and offset 209. Invalid masks keep offset 0; autoTileFull does not produce them.
constexpr std::array<Int, 256> makeOffsetAutoTile() {
    std::array<Int, 256> offsets{};
    Int rank = 0;
    for (Int mask = 0; mask < 256; ++mask) {
        if (validMask(mask)) offsets[static_cast<size_t>(mask)] = mask - rank++;
    }
    return offsets;
}

// Being noreturn lets the hooks that return a value end with this call and no return statement.
[[noreturn]] void notImplemented(const char* hook) { throw Error(String(hook) + " must be implemented"); }

Bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The rows of CSV text: split at every line break, together with the spaces and tabs on
// either side of it; empty rows dropped.
std::vector<std::string_view> csvRows(std::string_view text) {
    // The rows are views into the text, so the text must outlive them.
    std::vector<std::string_view> rows;
    size_t start = 0;
    const size_t n = text.size();
    while (start <= n) {
        size_t brk = start;
        while (brk < n && text[brk] != '\r' && text[brk] != '\n') ++brk;
        // The last row has no break after it and keeps its trailing blanks. A text that ends in a
        // break arrives here with start equal to n and adds no row.
        if (brk == n) {
            if (brk > start) rows.push_back(text.substr(start));
            break;
        }
        size_t end = brk;
        while (end > start && isSpaceOrTab(text[end - 1])) --end;
        if (end > start) rows.push_back(text.substr(start, end - start));
        // A carriage return followed by a line feed is one break, so it is stepped over as two
        // characters.
        size_t next = brk + (text[brk] == '\r' && brk + 1 < n && text[brk + 1] == '\n' ? 2 : 1);
        while (next < n && isSpaceOrTab(text[next])) ++next;
        start = next;
    }
    return rows;
}

// Does no edge check: one step right of the last column is the first cell of the next row. Callers
// rule out the edges with their wall flags.
Int neighbour(Int index, Int dx, Int dy, Int width) { return index + dy * width + dx; }

// Out of the Int range counts as outside the grid.
Int clampIndex(int64_t index) { return index < 0 || index > INT32_MAX ? -1 : static_cast<Int>(index); }

}  // namespace

// The initializer is a constant expression, so the table is ready before any dynamic
// initialization runs.
const std::array<Int, 256> VxBaseTilemapBase::offsetAutoTile = makeOffsetAutoTile();

VxBaseTilemapBase::VxBaseTilemapBase() {
    // tileTestObject accepts this kind, which lets one tilemap be tested against the tiles of
    // another.
    vexelType = VxObjectKind::TILEMAP;
    set_immovable(true);
    set_moves(false);
}

// [SECTION] Loading

VxBaseTilemapBase* VxBaseTilemapBase::loadMapFromCSV(const String& mapData, const VxGraphicAsset& tileGraphic,
                                                     Int tileWidth, Int tileHeight,
                                                     VxTilemapAutoTiling autoTile_, Int startingIndex,
                                                     Int drawIndex, Int collideIndex) {
    // Only an id that a loaded manifest lists is read; any other text is the map itself.
    std::optional<String> assetText;
    if (platform::Assets::exists(mapData)) {
        if (auto bytes = platform::Assets::getBytes(mapData)) assetText.emplace(bytes->begin(), bytes->end());
    }
    // Views either the asset's bytes or the caller's string. Both live until the end of this
    // function, as the rows and fields cut from it require.
    const std::string_view text = assetText ? std::string_view(*assetText) : std::string_view(mapData);

    _data.clear();
    const std::vector<std::string_view> rows = csvRows(text);
    heightInTiles = static_cast<Int>(rows.size());
    widthInTiles = 0;
    std::vector<std::string_view> fields;
    for (size_t row = 0; row < rows.size(); ++row) {
        std::string_view line = rows[row];
        // One trailing comma ends the row rather than starting another field: "1,2," has two
        // columns, while "1,2,," has three, the last one empty.
        if (line.ends_with(',')) line.remove_suffix(1);
        fields.clear();
        // Runs one step past the last character, so that the end of the line closes the final
        // field as a comma would.
        for (size_t i = 0, start = 0; i <= line.size(); ++i) {
            if (i < line.size() && line[i] != ',') continue;
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
        // The first row fixes the width. Fields beyond it in later rows are not read, and a later
        // row with fewer fields throws below.
        if (row == 0) {
            widthInTiles = static_cast<Int>(fields.size());
            _data.reserve(fields.size() * rows.size());
        }
        for (Int column = 0; column < widthInTiles; ++column) {
            const Bool missing = static_cast<size_t>(column) >= fields.size();
            std::optional<Int> value =
                missing ? std::nullopt : num::parseInt(fields[static_cast<size_t>(column)]);
            // Row and column in the message count from 0, and the row counts after empty rows were
            // dropped, so it can be lower than the line's position in the source text.
            if (!value) {
                throw Error("String in row " + num::toString(static_cast<Int>(row)) + ", column " +
                            num::toString(column) + " is not a valid integer: \"" +
                            (missing ? String("null") : String(fields[static_cast<size_t>(column)])) + "\"");
            }
            _data.push_back(*value);
        }
    }
    loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile_, startingIndex, drawIndex, collideIndex);
    return this;
}

VxBaseTilemapBase* VxBaseTilemapBase::loadMapFromArray(const std::vector<Int>& mapData, Int width_,
                                                       Int height_, const VxGraphicAsset& tileGraphic,
                                                       Int tileWidth, Int tileHeight,
                                                       VxTilemapAutoTiling autoTile_, Int startingIndex,
                                                       Int drawIndex, Int collideIndex) {
    // The size is taken as given, not checked against the data; loadMapHelper sets totalTiles from
    // the number of values.
    widthInTiles = width_;
    heightInTiles = height_;
    _data = mapData;
    loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile_, startingIndex, drawIndex, collideIndex);
    return this;
}

VxBaseTilemapBase* VxBaseTilemapBase::loadMapFrom2DArray(const std::vector<std::vector<Int>>& mapData,
                                                         const VxGraphicAsset& tileGraphic, Int tileWidth,
                                                         Int tileHeight, VxTilemapAutoTiling autoTile_,
                                                         Int startingIndex, Int drawIndex, Int collideIndex) {
    // The first row gives the width for the whole map, so the rows are expected to have equal
    // lengths.
    widthInTiles = mapData.empty() ? 0 : static_cast<Int>(mapData.front().size());
    heightInTiles = static_cast<Int>(mapData.size());
    _data = VxArrayUtil::flatten2DArray(mapData);
    loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile_, startingIndex, drawIndex, collideIndex);
    return this;
}

VxBaseTilemapBase* VxBaseTilemapBase::loadMapFromGraphic(const VxGraphicAsset& mapGraphic, Bool invert,
                                                         Int scale, std::vector<VxColor>* colorMap,
                                                         const VxGraphicAsset& tileGraphic, Int tileWidth,
                                                         Int tileHeight, VxTilemapAutoTiling autoTile_,
                                                         Int startingIndex, Int drawIndex, Int collideIndex) {
    Ref<platform::BitmapData> bitmap = VxAssets::resolveBitmapData(mapGraphic);
    if (!bitmap)
        VX_TRACE("VxBaseTilemap", "loadMapFromGraphic", "the map graphic gives no bitmap; the map is empty");
    // The picture becomes CSV text and takes the same route as a written map, including its checks
    // and the choice of width from the first row.
    return loadMapFromCSV(VxStringUtil::bitmapToCSV(bitmap, invert, scale, colorMap), tileGraphic, tileWidth,
                          tileHeight, autoTile_, startingIndex, drawIndex, collideIndex);
}

// The common end of every loader; expects _data, widthInTiles and heightInTiles to be set. The
// indices are final before the graphics hook runs.
void VxBaseTilemapBase::loadMapHelper(const VxGraphicAsset& tileGraphic, Int tileWidth, Int tileHeight,
                                      VxTilemapAutoTiling autoTile_, Int startingIndex, Int drawIndex,
                                      Int collideIndex) {
    // Negative values become the empty tile 0. The later steps rely on this: applyCustomRemap uses
    // the values as list positions after checking the upper bound alone.
    for (Int& v : _data) v = std::max(v, 0);
    totalTiles = static_cast<Int>(_data.size());
    auto_ = autoTile_;
    _startingIndex = startingIndex <= 0 ? 0 : startingIndex;
    // Auto-tiling writes indices from 1 up and leaves 0 for empty cells, so the caller's three
    // index arguments give way to 1.
    if (auto_ != VxTilemapAutoTiling::OFF) {
        _startingIndex = 1;
        drawIndex = 1;
        collideIndex = 1;
    }
    _drawIndex = drawIndex;
    _collideIndex = collideIndex;
    // The order matters: the remap sees the indices that auto-tiling produced, and the random
    // choice sees the indices that the remap produced. A random index must therefore be given as
    // it is after the remap.
    applyAutoTile();
    applyCustomRemap();
    randomizeIndices();
    cacheGraphics(tileWidth, tileHeight, tileGraphic);
    postGraphicLoad();
}

void VxBaseTilemapBase::postGraphicLoad() {
    // The tile objects come first, so that the two hooks after them can look tiles up.
    initTileObjects();
    computeDimensions();
    updateMap();
}

void VxBaseTilemapBase::applyAutoTile() {
    if (auto_ == VxTilemapAutoTiling::OFF) return;
    // Cells are rewritten in place while their neighbours are still to be read. That works because
    // neighbours are tested for being above 0, and auto-tiling keeps 0 at 0 and turns other values
    // into 1 or more.
    for (Int i = 0; i < totalTiles; ++i) autoTile(i);
}

void VxBaseTilemapBase::applyCustomRemap() {
    if (!customTileRemap) return;
    const std::vector<Int>& remap = *customTileRemap;
    for (Int& v : _data) {
        // The value is a position in the list: with the list {0, 5, 9}, a cell of 2 becomes 9 and
        // a cell of 3 stays 3.
        if (v < static_cast<Int>(remap.size())) v = remap[static_cast<size_t>(v)];
    }
}

void VxBaseTilemapBase::randomizeIndices() {
    if (!_randomIndices) return;
    const std::vector<Int>& indices = *_randomIndices;
    for (Int& cell : _data) {
        const Int v = cell;
        Int result = v;
        for (size_t j = 0; j < indices.size(); ++j) {
            // Compares with the value the cell had on entry, so a tile just picked is not picked
            // from again. If an index is listed twice, the last entry decides.
            if (indices[j] != v) continue;
            const Float r = _randomLambda ? _randomLambda() : VxG::random->float_();
            // A random index without a choice list acts as an empty one.
            const std::vector<Int>* choices =
                _randomChoices && j < _randomChoices->size() ? &(*_randomChoices)[j] : nullptr;
            const Int length = choices ? static_cast<Int>(choices->size()) : 0;
            // A roll of 0.5 over 4 choices gives position 2. A roll of 1 gives position 4, which
            // is past the end and so yields tile 0, as an empty choice list does.
            const Int pick = num::toInt(r * length);
            result = pick >= 0 && pick < length ? (*choices)[static_cast<size_t>(pick)] : 0;
        }
        cell = result;
    }
}

// Replaces a filled cell's index by one that tells which neighbours are filled. Empty cells stay
// empty, and what the cell held before does not matter beyond being nonzero.
void VxBaseTilemapBase::autoTile(Int index) {
    if (!inData(index) || _data[static_cast<size_t>(index)] == 0) return;
    const Int w = widthInTiles;
    if (w <= 0) return;
    if (auto_ == VxTilemapAutoTiling::FULL) {
        autoTileFull(index);
        return;
    }
    const Int column = index % w;
    // The map's edge counts as a filled neighbour, so tiles at the border join up with it.
    const Bool top = index < w, right = column == w - 1, bottom = index + w >= totalTiles, left = column == 0;
    Int value = 0;
    // One bit per side: 1 up, 2 right, 4 down, 8 left. A cell filled above and to the left has 1 +
    // 8 = 9 and is stored as 10; the results run from 1 to 16.
    if (top || at(index - w) > 0) value += 1;
    if (right || at(index + 1) > 0) value += 2;
    if (bottom || at(index + w) > 0) value += 4;
    if (left || at(index - 1) > 0) value += 8;
    // With all four sides filled, an empty diagonal cell selects an inner corner: stored as 2 for
    // down-left, 3 for up-left, 5 for up-right and 9 for down-right. These share their numbers
    // with the tiles that have one filled side. If several corners are empty, the last test that
    // holds wins.
    if (auto_ == VxTilemapAutoTiling::ALT && value == 15) {
        if (!left && !bottom && at(neighbour(index, -1, 1, w)) <= 0) value = 1;
        if (!left && !top && at(neighbour(index, -1, -1, w)) <= 0) value = 2;
        if (!right && !top && at(neighbour(index, 1, -1, w)) <= 0) value = 4;
        if (!right && !bottom && at(neighbour(index, 1, 1, w)) <= 0) value = 8;
    }
    _data[static_cast<size_t>(index)] = value + 1;
}

// As autoTile, but the four diagonal neighbours count too, which gives 47 different tiles, stored
// as 1 to 47.
void VxBaseTilemapBase::autoTileFull(Int index) {
    const Int w = widthInTiles;
    if (!inData(index) || w <= 0) return;
    _data[static_cast<size_t>(index)] = 0;
    const Int column = index % w;
    const Bool wallUp = index < w, wallRight = column == w - 1, wallDown = index + w >= totalTiles,
               wallLeft = column == 0;
    // Plain | and & rather than || and &&: on mixed maps branches mispredict, and every read
    // is bounds-checked anyway.
    const Int up = wallUp | (at(index - w) > 0);
    const Int right = wallRight | (at(index + 1) > 0);
    const Int down = wallDown | (at(index + w) > 0);
    const Int left = wallLeft | (at(index - 1) > 0);
    const Int upRight = wallUp | wallRight | (at(neighbour(index, 1, -1, w)) > 0);
    const Int rightDown = wallRight | wallDown | (at(neighbour(index, 1, 1, w)) > 0);
    const Int downLeft = wallDown | wallLeft | (at(neighbour(index, -1, 1, w)) > 0);
    const Int leftUp = wallLeft | wallUp | (at(neighbour(index, -1, -1, w)) > 0);
    // A corner bit is kept only when both sides next to it are filled, the same rule as validMask,
    // so the mask has an entry in offsetAutoTile.
    const Int mask = up | (upRight & up & right) << 1 | right << 2 | (rightDown & right & down) << 3 |
                     down << 4 | (downLeft & down & left) << 5 | left << 6 | (leftUp & left & up) << 7;
    // Up, right and the corner between them give mask 7, and 7 - 3 + 1 stores 5. With that corner
    // empty the mask is 5, and 5 - 2 + 1 stores 4.
    _data[static_cast<size_t>(index)] = mask - offsetAutoTile[static_cast<size_t>(mask)] + 1;
}

// Stores the settings without touching the cells: loadMapHelper applies them, so call this before
// loading the map. Without a lambda the rolls come from VxG::random.
void VxBaseTilemapBase::setCustomTileMappings(std::optional<std::vector<Int>> mappings,
                                              std::optional<std::vector<Int>> randomIndices,
                                              std::optional<std::vector<std::vector<Int>>> randomChoices,
                                              std::function<Float()> randomLambda) {
    customTileRemap = std::move(mappings);
    _randomIndices = std::move(randomIndices);
    _randomChoices = std::move(randomChoices);
    _randomLambda = std::move(randomLambda);
    if (_randomIndices && (!_randomChoices || _randomChoices->empty())) {
        throw Error(
            "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read "
            "documentation of 'setCustomTileMappings' function.");
    }
}

// [SECTION] Queries and edits

Int VxBaseTilemapBase::getTile(Int x_, Int y_) const { return at(cellIndex(x_, y_)); }

// Multiplies in 64 bits, so a large row cannot overflow before clampIndex turns it into -1. In a
// map 10 tiles wide, column 3 of row 2 is index 23.
Int VxBaseTilemapBase::cellIndex(Int x_, Int y_) const {
    return clampIndex(static_cast<int64_t>(y_) * widthInTiles + x_);
}

Int VxBaseTilemapBase::getTileByIndex(Int mapIndex) const { return at(mapIndex); }

// An index without a tile object collides on no side.
VxDirectionFlags VxBaseTilemapBase::getTileCollisions(Int tileIndex) const {
    const VxObject* tile = tileObjectAt(tileIndex);
    return tile ? tile->allowCollisions : VxDirectionFlags::NONE;
}

// Gives no value, rather than an empty list, when the tile does not occur. The indices are in
// rising order.
std::optional<std::vector<Int>> VxBaseTilemapBase::getTileInstances(Int tileIndex) const {
    std::optional<std::vector<Int>> found;
    // Covers the cells that lie both in the grid and in the data, in case the two sizes differ.
    const int64_t cells = std::min<int64_t>(static_cast<int64_t>(widthInTiles) * heightInTiles,
                                            static_cast<int64_t>(_data.size()));
    for (int64_t i = 0; i < cells; ++i) {
        if (_data[static_cast<size_t>(i)] != tileIndex) continue;
        if (!found) found.emplace();
        found->push_back(static_cast<Int>(i));
    }
    return found;
}

Bool VxBaseTilemapBase::setTile(Int x_, Int y_, Int tile, Bool updateGraphics) {
    if (x_ >= widthInTiles || y_ >= heightInTiles) return false;
    return setTileByIndex(cellIndex(x_, y_), tile, updateGraphics);
}

Bool VxBaseTilemapBase::setTileByIndex(Int mapIndex, Int tile, Bool updateGraphics) {
    if (!inData(mapIndex)) return false;
    _data[static_cast<size_t>(mapIndex)] = tile;
    // Without the graphics update the raw value stays as given, and auto-tiling does not run on it
    // or its neighbours here.
    if (!updateGraphics) return true;
    setDirty();
    if (auto_ == VxTilemapAutoTiling::OFF || widthInTiles <= 0) {
        // updateTile takes the tile index stored in the cell, not the position of the cell.
        updateTile(_data[static_cast<size_t>(mapIndex)]);
        return true;
    }
    const Int row = mapIndex / widthInTiles, column = mapIndex % widthInTiles;
    // An auto-tiled index depends on up to eight neighbours, so a change can alter the whole 3 by
    // 3 block around the cell. Row and column are checked separately, because an index alone would
    // wrap to the next row at the map's sides.
    for (Int r = row - 1; r <= row + 1; ++r) {
        for (Int c = column - 1; c <= column + 1; ++c) {
            if (r < 0 || r >= heightInTiles || c < 0 || c >= widthInTiles) continue;
            const Int index = r * widthInTiles + c;
            if (!inData(index)) continue;
            autoTile(index);
            updateTile(_data[static_cast<size_t>(index)]);
        }
    }
    return true;
}

std::vector<Int> VxBaseTilemapBase::getData(Bool simple) const {
    if (!simple) return _data;
    std::vector<Int> out(_data.size());
    // Simple data tells solid from open: 1 where the cell's tile collides on at least one side, 0
    // elsewhere.
    for (size_t i = 0; i < _data.size(); ++i) out[i] = isSolidValue(_data[i]) ? 1 : 0;
    return out;
}

Ref<VxRect> VxBaseTilemapBase::getBounds(Ref<VxRect> bounds) {
    // A rectangle passed in is filled and returned; otherwise one is taken from VxRect::get.
    if (!bounds) bounds = VxRect::get();
    bounds->set(x, y, get_width(), get_height());
    return bounds;
}

// One colliding side is enough, so a tile that blocks from above alone also counts as solid here
// and in path finding. A value without a tile object is not solid.
Bool VxBaseTilemapBase::isSolidValue(Int value) const {
    const VxObject* tile = tileObjectAt(value);
    return tile && tile->allowCollisions.value > 0;
}

// [SECTION] Overlap

Bool VxBaseTilemapBase::overlaps(VxBasic* objectOrGroup, Bool inScreenSpace, VxCamera* camera) {
    if (VxTypedGroupBase* group = VxTypedGroupBase::resolveGroup(objectOrGroup)) {
        return VxTypedGroupBase::overlaps(
            [this](VxBasic* m, Float x_, Float y_, Bool s, VxCamera* c) {
                return tilemapOverlapsCallback(m, x_, y_, s, c);
            },
            group, 0, 0, inScreenSpace, camera);
    }
    // The argument is not a group here, so the callback's group branch is not taken and the
    // position, screen and camera arguments go unread.
    return tilemapOverlapsCallback(objectOrGroup, 0, 0, false, nullptr);
}

Bool VxBaseTilemapBase::overlapsAt(Float atX, Float atY, VxBasic* objectOrGroup, Bool inScreenSpace,
                                   VxCamera* camera) {
    if (VxTypedGroupBase* group = VxTypedGroupBase::resolveGroup(objectOrGroup)) {
        return VxTypedGroupBase::overlaps(
            [this](VxBasic* m, Float x_, Float y_, Bool s, VxCamera* c) {
                return tilemapOverlapsAtCallback(m, x_, y_, s, c);
            },
            group, atX, atY, inScreenSpace, camera);
    }
    return tilemapOverlapsAtCallback(objectOrGroup, atX, atY, inScreenSpace, camera);
}

namespace {
// An object the tiles are tested against directly; groups are walked instead, and anything
// else overlaps nothing.
VxObject* tileTestObject(VxBasic* basic) {
    // The kind is tested as well as the class: something derived from VxObject but marked with
    // another kind is not tested against the tiles.
    if (!basic || (basic->vexelType != VxObjectKind::OBJECT && basic->vexelType != VxObjectKind::TILEMAP))
        return nullptr;
    return dynamic_cast<VxObject*>(basic);
}
}  // namespace

Bool VxBaseTilemapBase::tilemapOverlapsCallback(VxBasic* objectOrGroup, Float, Float, Bool inScreenSpace,
                                                VxCamera* camera) {
    if (VxObject* object = tileTestObject(objectOrGroup)) return overlapsWithCallback(object);
    // A group inside a group comes back through overlaps, which walks its members in turn.
    if (VxTypedGroupBase::resolveGroup(objectOrGroup)) return overlaps(objectOrGroup, inScreenSpace, camera);
    return false;
}

Bool VxBaseTilemapBase::tilemapOverlapsAtCallback(VxBasic* objectOrGroup, Float atX, Float atY,
                                                  Bool inScreenSpace, VxCamera* camera) {
    if (VxObject* object = tileTestObject(objectOrGroup)) {
        // _point is scratch that each call overwrites; it carries the tested position to
        // overlapsWithCallback.
        _point->set(atX, atY);
        return overlapsWithCallback(object, nullptr, false, _point);
    }
    if (VxTypedGroupBase::resolveGroup(objectOrGroup))
        return overlapsAt(atX, atY, objectOrGroup, inScreenSpace, camera);
    return false;
}

Bool VxBaseTilemapBase::overlapsPoint(const Ref<VxPoint>& point, Bool inScreenSpace, VxCamera* camera) {
    if (!point) return false;
    if (!inScreenSpace) return tileAtPointAllowsCollisions(point);
    if (!camera) camera = VxG::get_camera().get();
    // The world point goes into a point of its own: the caller's is not changed, and a weak
    // one is back in the pool before the test runs.
    Ref<VxPoint> world = VxPoint::get(point->x - (camera ? camera->scroll->x : 0),
                                      point->y - (camera ? camera->scroll->y : 0));
    point->putWeak();
    const Bool result = tileAtPointAllowsCollisions(world);
    world->put();
    return result;
}

Bool VxBaseTilemapBase::tileAtPointAllowsCollisions(const Ref<VxPoint>& point) {
    const Int index = getTileIndexByCoords(point);
    // A point outside the map has no cell and meets nothing.
    return inData(index) && isSolidValue(_data[static_cast<size_t>(index)]);
}

// [SECTION] Path finding

std::optional<VxBaseTilemapBase::Path> VxBaseTilemapBase::findPath(const Ref<VxPoint>& start,
                                                                   const Ref<VxPoint>& end, Bool simplify,
                                                                   Bool raySimplify, Int diagonalPolicy) {
    if (!start || !end) return std::nullopt;
    const Int startIndex = getTileIndexByCoords(start);
    const Int endIndex = getTileIndexByCoords(end);
    // An end outside the map has no cell to stand on.
    if (!inData(startIndex) || !inData(endIndex) || isSolidValue(_data[static_cast<size_t>(startIndex)]) ||
        isSolidValue(_data[static_cast<size_t>(endIndex)]))
        return std::nullopt;

    // Distances are counted from the start, so the walk below begins at the end and goes downhill.
    // The points therefore come out end first until the last loop reverses them.
    std::optional<std::vector<Int>> distances =
        computePathDistance(startIndex, endIndex, diagonalPolicy, true);
    if (!distances) return std::nullopt;

    Path points;
    walkPath(*distances, endIndex, points);
    if (points.empty() || !points.front() || !points.back()) return std::nullopt;
    // The outer points take the exact positions asked for instead of their tiles' coordinates, and
    // each argument is released only after it was read. With start and end in one cell there is a
    // single point, which ends up at the end position.
    points.back()->set(start->x, start->y);
    start->putWeak();
    points.front()->set(end->x, end->y);
    end->putWeak();

    // Both passes replace dropped points by null rather than erasing them, and the final loop
    // skips the nulls. Running this one first leaves fewer rays to cast in the other.
    if (simplify) simplifyPath(points);
    if (raySimplify) raySimplifyPath(points);

    Path path;
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        if (*it) path.push_back(std::move(*it));
    }
    return path;
}

// Floods the map from the start in waves. In the result, -2 is a solid cell, -1 one that was not
// reached, and any other value the number of steps from the start. Gives no value when the end was
// not reached.
std::optional<std::vector<Int>> VxBaseTilemapBase::computePathDistance(Int startIndex, Int endIndex,
                                                                       Int diagonalPolicy, Bool stopOnEnd) {
    const Int w = widthInTiles, h = heightInTiles;
    const int64_t cells = static_cast<int64_t>(w) * h;
    // Every index below n is read without a further check, so the grid must fit in the data.
    if (w <= 0 || h <= 0 || cells > static_cast<int64_t>(_data.size())) return std::nullopt;
    const Int n = static_cast<Int>(cells);
    if (startIndex < 0 || startIndex >= n || endIndex < 0 || endIndex >= n) return std::nullopt;

    std::vector<Int> distances(static_cast<size_t>(n));
    for (Int i = 0; i < n; ++i)
        distances[static_cast<size_t>(i)] = isSolidValue(_data[static_cast<size_t>(i)]) ? -2 : -1;
    distances[static_cast<size_t>(startIndex)] = 0;

    // The current wave is read while the next one is collected; swapping the two reuses their
    // memory.
    std::vector<Int> current, next{startIndex};
    Int distance = 1;
    Bool found = false;
    auto reach = [&](Int cell) {
        Int& d = distances[static_cast<size_t>(cell)];
        // Passes over solid cells and cells already numbered. Waves go out in order of distance,
        // so the first number a cell gets is its smallest.
        if (d != -1) return;
        d = distance;
        next.push_back(cell);
    };
    auto open = [&](Int cell) { return distances[static_cast<size_t>(cell)] >= -1; };
    while (!next.empty()) {
        std::swap(current, next);
        next.clear();
        for (const Int cell : current) {
            if (cell == endIndex) {
                found = true;
                // Emptying the next wave ends the outer loop too. Cells that this wave already
                // numbered lie farther out than the end, so the walk back ignores them.
                if (stopOnEnd) {
                    next.clear();
                    break;
                }
            }
            // Keeps steps inside the grid: without the column tests, a step right from the last
            // column would enter the next row.
            const Bool hasUp = cell >= w, hasRight = cell % w < w - 1,
                       hasDown = cell<n - w, hasLeft = cell % w> 0;
            if (hasUp) reach(cell - w);
            if (hasRight) reach(cell + 1);
            if (hasDown) reach(cell + w);
            if (hasLeft) reach(cell - 1);
            // Policy 0 allows straight steps alone; policy 2 allows a diagonal when both cells
            // beside it are open; any other value allows each diagonal inside the map. A diagonal
            // costs one step, like a straight move, so a cell diagonal to the start gets 1 with
            // diagonals and 2 without.
            if (diagonalPolicy == 0) continue;
            const Bool corners = diagonalPolicy == 2;
            if (hasUp && hasRight && (!corners || (open(cell - w) && open(cell + 1)))) reach(cell - w + 1);
            if (hasDown && hasRight && (!corners || (open(cell + w) && open(cell + 1)))) reach(cell + w + 1);
            if (hasDown && hasLeft && (!corners || (open(cell + w) && open(cell - 1)))) reach(cell + w - 1);
            if (hasUp && hasLeft && (!corners || (open(cell - w) && open(cell - 1)))) reach(cell - w - 1);
        }
        ++distance;
    }
    if (!found) return std::nullopt;
    return distances;
}

// Follows falling distances from startIndex, which findPath gives as the end of the path, to the
// cell with distance 0. Each step strictly lowers the distance, so the loop cannot circle.
void VxBaseTilemapBase::walkPath(const std::vector<Int>& distances, Int startIndex, Path& points) {
    const Int w = widthInTiles;
    const Int n = static_cast<Int>(distances.size());
    // A loop rather than a recursion per step: a winding path may be as long as the map.
    for (Int index = startIndex; index >= 0 && index < n && w > 0;) {
        points.push_back(getTileCoordsByIndex(index, true));
        const Int current = distances[static_cast<size_t>(index)];
        if (current == 0) return;
        const Bool hasUp = index >= w, hasRight = index % w < w - 1,
                   hasDown = index<n - w, hasLeft = index % w> 0;
        // The straight neighbours come first. In a flood without diagonals each numbered cell but
        // the start has a straight neighbour one step nearer, so no diagonal is chosen there.
        const std::pair<Bool, Int> candidates[] = {
            {hasUp, index - w},
            {hasRight, index + 1},
            {hasDown, index + w},
            {hasLeft, index - 1},
            {hasUp && hasRight, index - w + 1},
            {hasRight && hasDown, index + w + 1},
            {hasLeft && hasDown, index + w - 1},
            {hasUp && hasLeft, index - w - 1},
        };
        Int nextIndex = -1;
        for (const auto& [inside, cell] : candidates) {
            if (!inside) continue;
            const Int d = distances[static_cast<size_t>(cell)];
            // Solid and unreached cells are negative and must be ruled out, or they would look
            // nearer than the start. The first nearer neighbour is taken, without looking for the
            // nearest.
            if (d >= 0 && d < current) {
                nextIndex = cell;
                break;
            }
        }
        // Without a nearer neighbour this is -1, which ends the loop.
        index = nextIndex;
    }
}

// Drops points in the middle of a straight run and keeps both ends. Fewer than three points have
// no middle.
void VxBaseTilemapBase::simplifyPath(Path& points) {
    if (points.size() < 3) return;
    VxPoint* last = points[0].get();
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        VxPoint* node = points[i].get();
        VxPoint* next = points[i + 1].get();
        if (!last || !node || !next) continue;
        // Compares the slopes on both sides of the node: (0,0), (16,16), (32,32) give 1 and 1, so
        // the middle point goes. A horizontal run is caught by the equal y values before it could
        // divide 0 by 0.
        if (last->x == next->x || last->y == next->y ||
            (node->x - last->x) / (node->y - last->y) == (node->x - next->x) / (node->y - next->y)) {
            points[i] = nullptr;
        } else {
            // Moves on only to a point that is kept, so last does not refer to one that was
            // dropped, and a long run is measured from its first point.
            last = node;
        }
    }
}

void VxBaseTilemapBase::raySimplifyPath(Path& points) {
    if (points.empty()) return;
    // From the last kept point, a clear ray to a later point makes the point in between
    // unnecessary; a blocked one keeps it and looks on from there.
    Ref<VxPoint> source = points[0];
    // The latest point looked at, which may still be dropped; -1 until there is one.
    Int kept = -1;
    Ref<VxPoint> hit = VxPoint::get();
    const size_t length = points.size();
    for (size_t i = 1; i < length; ++i) {
        if (!points[i]) continue;
        // With A, B, C, D and clear rays from A to B and C but not to D: B goes when C is seen,
        // then C becomes the source and stays, leaving A, C, D. The final point is not dropped, as
        // nothing follows it.
        if (ray(source, points[i], hit)) {
            if (kept >= 0) points[static_cast<size_t>(kept)] = nullptr;
        } else if (kept >= 0) {
            source = points[static_cast<size_t>(kept)];
        }
        kept = static_cast<Int>(i);
    }
    hit->put();
}

// [SECTION] Hooks

void VxBaseTilemapBase::cacheGraphics(Int, Int, const VxGraphicAsset&) { notImplemented("cacheGraphics"); }
// These defaults throw when called, so a concrete tilemap has to override the hooks that its use
// reaches; loading alone calls cacheGraphics, initTileObjects, computeDimensions and updateMap.
void VxBaseTilemapBase::initTileObjects() { notImplemented("initTileObjects"); }
void VxBaseTilemapBase::computeDimensions() { notImplemented("computeDimensions"); }
void VxBaseTilemapBase::updateMap() { notImplemented("updateMap"); }
// setTileByIndex calls this before it passes the changed tiles to updateTile.
void VxBaseTilemapBase::setDirty(Bool) { notImplemented("setDirty"); }
void VxBaseTilemapBase::updateTile(Int) { notImplemented("updateTile"); }
// Path finding and point tests rely on an index that fails inData for a point outside the map.
Int VxBaseTilemapBase::getTileIndexByCoords(const Ref<VxPoint>&) { notImplemented("getTileIndexByCoords"); }
Ref<VxPoint> VxBaseTilemapBase::getTileCoordsByIndex(Int, Bool) { notImplemented("getTileCoordsByIndex"); }
Bool VxBaseTilemapBase::ray(const Ref<VxPoint>&, const Ref<VxPoint>&, const Ref<VxPoint>&, Float) {
    notImplemented("ray");
}
Bool VxBaseTilemapBase::overlapsWithCallback(VxObject*, const TileProcess&, Bool, const Ref<VxPoint>&) {
    notImplemented("overlapsWithCallback");
}

void VxBaseTilemapBase::destroy() {
    // Clearing keeps the capacity, so shrinking is asked for as well. The grid size stays set, but
    // computePathDistance compares it with the data and then finds no path.
    _data.clear();
    _data.shrink_to_fit();
    VxObject::destroy();
}

}  // namespace vexel
