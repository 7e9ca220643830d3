/*
 * Cuts a graphic, a region of it or one atlas frame into equal tiles and stores the frames row by
 * row, so that numCols turns a tile position into an index. fromGraphic and fromFrame do the
 * cutting, after asking findFrame for an equal grid; the bitmap factories first get a graphic from
 * the bitmap front end and then hand over to fromGraphic. fromFrames and fromAtlasByPrefix wrap
 * frames that another collection owns, which is why destroy has two paths. combineTileFrames
 * paints existing tiles into a new image and lists them there.
 */
#include "vexel/graphics/frames/VxTileFrames.h"

#include <algorithm>
#include <cmath>

#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxBitmapDataUtil.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

using platform::BitmapData;

namespace {

// The tolerance is inclusive. NaN fails the comparison, so it matches nothing, not even itself.
bool near(Float a, Float b) { return std::abs(a - b) <= num::EPSILON; }

bool samePoint(const VxPoint& p, Float x, Float y) { return near(p.x, x) && near(p.y, y); }

// Grid counts: one when the tile has no size, else how many spaced tiles fit, the last one
// without trailing spacing.
Int fitCount(Float length, Float tile, Float spacing) {
    // Also avoids a division by zero when the spacing is 0 as well.
    if (tile == 0) return 1;
    // Adding one spacing to the length makes up for the one the last tile lacks. Length 100, tile
    // 32 and spacing 2 give 102 / 34 = 3, with tiles at 0, 34 and 68; 100 / 34 would fall short of
    // the third.
    return num::toInt((length + spacing) / (tile + spacing));
}

// Takes over a pooled object handed to a factory: it is no longer a one-use argument.
template <class T>
Ref<T> takeOver(Ref<T> object) {
    if (object) object->keep();
    return object;
}

}  // namespace

// TILES is the type under which findFrame asks the graphic for its collections.
VxTileFrames::VxTileFrames(VxGraphic* parent_, Ref<VxPoint> border_)
    : VxFramesCollection(parent_, VxFrameCollectionType::TILES, std::move(border_)) {}

// [SECTION] Grids over graphics and frames

Ref<VxTileFrames> VxTileFrames::fromGraphic(const Ref<VxGraphic>& graphic, const Ref<VxPoint>& tileSize_,
                                            Ref<VxRect> region_, Ref<VxPoint> tileSpacing_) {
    if (!graphic || !tileSize_) return nullptr;
    // Runs before the defaults and the rounding below, so a match leaves the caller's objects
    // unchanged. A null region matches a grid over the whole graphic, because equals fills in the
    // graphic's size.
    if (Ref<VxTileFrames> found = findFrame(graphic, tileSize_, region_, nullptr, tileSpacing_, nullptr))
        return found;

    if (!region_) {
        region_ = VxRect::get(0, 0, graphic->width, graphic->height);
    } else {
        // Written into the caller's own object: a region at x 40 with width 0 on a graphic 100
        // wide becomes 60 wide.
        if (region_->width == 0) region_->width = graphic->width - region_->x;
        if (region_->height == 0) region_->height = graphic->height - region_->y;
    }
    if (!tileSpacing_) tileSpacing_ = VxPoint::get(0, 0);

    auto tiles = makeRef<VxTileFrames>(graphic.get());
    tiles->atlasFrame = nullptr;
    tiles->region = takeOver(region_);
    tiles->tileSize = takeOver(tileSize_);
    tiles->tileSpacing = takeOver(tileSpacing_);

    // These references point at the grid's own objects, so the rounded values are also what equals
    // compares later. Rounding must come before the counts: a tile width of 16.9 becomes 16, and a
    // region 64 wide then holds 4 columns instead of 3.
    VxRect& r = *tiles->region;
    r.set(std::floor(r.x), std::floor(r.y), std::floor(r.width), std::floor(r.height));
    VxPoint& spacing = *tiles->tileSpacing;
    spacing.set(std::floor(spacing.x), std::floor(spacing.y));
    VxPoint& size = *tiles->tileSize;
    size.set(std::floor(size.x), std::floor(size.y));

    const Float spacedW = size.x + spacing.x, spacedH = size.y + spacing.y;
    tiles->numRows = fitCount(r.height, size.y, spacing.y);
    tiles->numCols = fitCount(r.width, size.x, spacing.x);
    // Rows are the outer loop because getByTilePosition expects row-major order. A tile larger
    // than the region gives a count of 0, and the result is then a grid without frames, not null.
    for (Int row = 0; row < tiles->numRows; ++row) {
        for (Int col = 0; col < tiles->numCols; ++col) {
            // With the region at x 10, tiles 32 wide and spacing 2, column 2 starts at 10 + 2 * 34
            // = 78.
            tiles->addSpriteSheetFrame(VxRect::get(r.x + col * spacedW, r.y + row * spacedH, size.x, size.y));
        }
    }
    return tiles;
}

Ref<VxTileFrames> VxTileFrames::fromRectangle(const Ref<BitmapData>& bitmap, const Ref<VxPoint>& tileSize,
                                              Ref<VxRect> region, Ref<VxPoint> tileSpacing) {
    // The grid belongs to the graphic the front end answers for this bitmap; without one there is
    // nothing to cut.
    Ref<VxGraphic> graphic = VxG::bitmap->add(bitmap, false);
    if (!graphic) return nullptr;
    return fromGraphic(graphic, tileSize, std::move(region), std::move(tileSpacing));
}

Ref<VxTileFrames> VxTileFrames::fromFrame(const Ref<VxFrame>& frame, const Ref<VxPoint>& tileSize_,
                                          Ref<VxPoint> tileSpacing_) {
    if (!frame || !frame->frame || !frame->sourceSize || !tileSize_) return nullptr;
    Ref<VxGraphic> graphic = frame->parent.lock();
    // The region is passed as null because equals takes the wanted rectangle from the atlas frame.
    if (Ref<VxTileFrames> found = findFrame(graphic, tileSize_, nullptr, frame, tileSpacing_, nullptr))
        return found;
    if (!tileSpacing_) tileSpacing_ = VxPoint::get(0, 0);

    auto tiles = makeRef<VxTileFrames>(graphic.get());
    tiles->atlasFrame = frame;
    // A copy: the atlas frame keeps its own rectangle, and destroy puts this one back.
    const VxRect& fr = *frame->frame;
    tiles->region = VxRect::get(fr.x, fr.y, fr.width, fr.height);
    tiles->tileSize = takeOver(tileSize_);
    tiles->tileSpacing = takeOver(tileSpacing_);

    VxPoint& spacing = *tiles->tileSpacing;
    spacing.set(std::floor(spacing.x), std::floor(spacing.y));
    VxPoint& size = *tiles->tileSize;
    size.set(std::floor(size.x), std::floor(size.y));

    const Float spacedW = size.x + spacing.x, spacedH = size.y + spacing.y;
    // The counts come from the untrimmed size, not from the region. A 64 by 64 picture trimmed to
    // 60 by 60 still gives 4 by 4 tiles of 16, where the trimmed rectangle would give 3 by 3.
    tiles->numRows = fitCount(frame->sourceSize->y, size.y, spacing.y);
    tiles->numCols = fitCount(frame->sourceSize->x, size.x, spacing.x);
    // One pooled rectangle is refilled for every cell and put back after the loops. Its
    // coordinates start at 0, 0 of the untrimmed picture, so the region's position is not added as
    // it is in fromGraphic.
    Ref<VxRect> cell = VxRect::get();
    for (Int row = 0; row < tiles->numRows; ++row) {
        for (Int col = 0; col < tiles->numCols; ++col) {
            cell->set(col * spacedW, row * spacedH, size.x, size.y);
            tiles->pushFrame(frame->subFrameTo(cell));
        }
    }
    cell->put();
    return tiles;
}

Ref<VxTileFrames> VxTileFrames::fromBitmapAddSpacesAndBorders(const VxGraphicAsset& source,
                                                              const Ref<VxPoint>& tileSize,
                                                              const Ref<VxPoint>& tileSpacing,
                                                              const Ref<VxPoint>& tileBorder,
                                                              const Ref<VxRect>& region) {
    if (!tileSize) return nullptr;
    Ref<VxGraphic> graphic = VxG::bitmap->add(source, false);
    if (!graphic) return nullptr;
    // The key is made from the source key and all four settings, so the prepared image is built
    // once for a combination and found under that key on later calls.
    String key = VxG::bitmap->getKeyWithSpacesAndBorders(graphic->key.value_or("null"), tileSize, tileSpacing,
                                                         tileBorder, region);
    Ref<VxGraphic> result = VxG::bitmap->get(key);
    if (!result) {
        Ref<BitmapData> bitmap =
            VxBitmapDataUtil::addSpacesAndBorders(graphic->bitmap, tileSize, tileSpacing, tileBorder, region);
        result = VxG::bitmap->add(bitmap, false, key);
    }
    Int borderX = tileBorder ? num::toInt(tileBorder->x) : 0;
    Int borderY = tileBorder ? num::toInt(tileBorder->y) : 0;
    // The grid is first cut with the border counted as part of the tile: a 16 pixel tile with
    // border 1 gives 18. addBorder below then brings the tile size back to 16.
    Ref<VxPoint> tileFrameSize = VxPoint::get(tileSize->x + 2 * borderX, tileSize->y + 2 * borderY);
    // No region here: it was already applied when the prepared image was built.
    Ref<VxTileFrames> tiles = fromGraphic(result, tileFrameSize, nullptr, tileSpacing);
    if (!tiles) return nullptr;
    if (tileBorder) return platform::refCast<VxTileFrames>(tiles->addBorder(tileBorder));
    return tiles;
}

Ref<VxTileFrames> VxTileFrames::fromFrameAddSpacesAndBorders(const Ref<VxFrame>& frame,
                                                             const Ref<VxPoint>& tileSize,
                                                             const Ref<VxPoint>& tileSpacing,
                                                             const Ref<VxPoint>& tileBorder) {
    if (!frame) return nullptr;
    // The painted picture holds just this frame, so it is used whole, without a region.
    return fromBitmapAddSpacesAndBorders(frame->paint(), tileSize, tileSpacing, tileBorder, nullptr);
}

// [SECTION] Grids of existing frames

Ref<VxTileFrames> VxTileFrames::fromAtlasByPrefix(const Ref<VxFramesCollection>& collection,
                                                  const String& prefix) {
    if (!collection) return nullptr;
    std::vector<Ref<VxFrame>> selected;
    for (const Ref<VxFrame>& frame : collection->frames) {
        if (frame && frame->name && frame->name->starts_with(prefix)) selected.push_back(frame);
    }
    if (selected.empty()) return nullptr;
    const String& first = *selected.front()->name;
    // The search starts after the prefix, so a dot inside the prefix is not taken for the start of
    // the ending. For "walk_0001.png" and the prefix "walk_" the dot is at 9 and the postfix is 13
    // - 9 = 4, which leaves "0001" to sort by. The length comes from the first match and is used
    // for all names.
    size_t dot = first.find('.', prefix.size());
    Int postfix = dot == String::npos ? 0 : static_cast<Int>(first.size() - dot);
    VxFrame::sort(selected, static_cast<Int>(prefix.size()), postfix);
    return fromFrames(selected);
}

Ref<VxTileFrames> VxTileFrames::fromFrames(const std::vector<Ref<VxFrame>>& frames_) {
    if (frames_.empty()) return nullptr;
    // Checked for the whole list first, since the code below dereferences the first frame and
    // every source size.
    for (const Ref<VxFrame>& f : frames_) {
        if (!f || !f->sourceSize) return nullptr;
    }
    const VxFrame& first = *frames_.front();
    VxGraphic* graphic = first.parent.get();
    // A grid has one parent graphic and one tile size, so a frame that differs in either rejects
    // the whole list.
    for (const Ref<VxFrame>& f : frames_) {
        if (f->parent.get() != graphic ||
            !samePoint(*f->sourceSize, first.sourceSize->x, first.sourceSize->y))
            return nullptr;
    }

    // Region and atlas frame stay null, and equals answers false for such a grid, so findFrame
    // does not hand it out and every call makes a new one.
    auto tiles = makeRef<VxTileFrames>(graphic);
    tiles->ownsFrames_ = false;
    tiles->tileSize = VxPoint::get(first.sourceSize->x, first.sourceSize->y);
    tiles->tileSpacing = VxPoint::get(0, 0);
    tiles->numCols = static_cast<Int>(frames_.size());
    tiles->numRows = 1;
    // Frames go straight into the list and the hash, in the order given. When a name repeats, the
    // list holds both frames while the hash keeps the first.
    for (const Ref<VxFrame>& f : frames_) {
        tiles->frames.push_back(f);
        if (f->name) tiles->framesHash.emplace(*f->name, f);
    }
    return tiles;
}

Ref<VxTileFrames> VxTileFrames::combineTileSets(const std::vector<Ref<BitmapData>>& bitmaps,
                                                const Ref<VxPoint>& tileSize, const Ref<VxPoint>& spacing,
                                                const Ref<VxPoint>& border) {
    if (!tileSize) return nullptr;
    std::vector<Ref<VxTileFrames>> sets;
    sets.reserve(bitmaps.size());
    for (const Ref<BitmapData>& bitmap : bitmaps) {
        // A bitmap without a graphic adds a null set, which makes combineTileFrames give up on the
        // whole combination.
        Ref<VxGraphic> graphic = VxG::bitmap->add(bitmap, false);
        // Each grid gets its own size point: a collection owns the point it is given.
        sets.push_back(graphic ? fromGraphic(graphic, VxPoint::get(tileSize->x, tileSize->y)) : nullptr);
    }
    return combineTileFrames(sets, spacing, border);
}

Ref<VxTileFrames> VxTileFrames::combineTileFrames(const std::vector<Ref<VxTileFrames>>& tileSets,
                                                  const Ref<VxPoint>& spacing, const Ref<VxPoint>& border) {
    if (tileSets.empty()) return nullptr;
    for (const Ref<VxTileFrames>& set : tileSets) {
        if (!set) return nullptr;
    }
    Ref<VxFrame> firstFrame = tileSets.front()->getByIndex(0);
    if (!firstFrame || !firstFrame->sourceSize) return nullptr;

    // The first tile sets the cell size for the tiles of all sets.
    const Int tileW = num::toInt(firstFrame->sourceSize->x), tileH = num::toInt(firstFrame->sourceSize->y);
    const Int spaceX = spacing ? num::toInt(spacing->x) : 0, spaceY = spacing ? num::toInt(spacing->y) : 0;
    const Int borderX = border ? num::toInt(border->x) : 0, borderY = border ? num::toInt(border->y) : 0;
    // The border counts on both sides of a tile. These are Float values, so the area products
    // below are not computed in Int.
    const Float tileImageW = tileW + 2.0 * borderX, tileImageH = tileH + 2.0 * borderY;

    Float totalArea = 0;
    for (const Ref<VxTileFrames>& set : tileSets)
        totalArea += tileImageW * tileImageH * set->numCols * set->numRows;
    // At least one column: a single tile wider than the square root of the area gives none.
    const Int columns = std::max(1, num::toInt(std::sqrt(totalArea) / tileImageW));
    // Ten 16 by 16 tiles with border 1 take 18 by 18 each, an area of 3240. Its root, 56.9,
    // divided by 18 gives 3 columns, and 3240 / 972 rounds up to 4 rows. With spacing 2 the image
    // is 3 * 18 + 2 * 2 = 58 wide and 4 * 18 + 3 * 2 = 78 high.
    const Int rows = num::toInt(std::ceil(totalArea / (columns * tileImageW * tileImageH)));
    const Int imageW = num::toInt(columns * tileImageW + (columns - 1.0) * spaceX);
    const Int imageH = num::toInt(rows * tileImageH + (rows - 1.0) * spaceY);

    // Negative spacing could push a size below 0, hence the lower limit.
    auto bitmap = makeRef<BitmapData>(std::max(imageW, 0), std::max(imageH, 0), true, 0x00000000);
    Ref<VxGraphic> graphic = VxG::bitmap->add(bitmap, false);
    if (!graphic) return nullptr;

    auto result = makeRef<VxTileFrames>(graphic.get());
    result->region = VxRect::get(0, 0, imageW, imageH);
    result->atlasFrame = nullptr;
    result->tileSize = VxPoint::get(tileW, tileH);
    result->tileSpacing = VxPoint::get(spaceX, spaceY);
    // The grid can have more cells than tiles: ten tiles in 3 by 4 leave two cells, for which
    // getByTilePosition answers null.
    result->numCols = columns;
    result->numRows = rows;

    // The cursor marks a tile's own corner, inside its border, so the frames added below leave the
    // border pixels out.
    platform::Point cursor(borderX, borderY);
    for (const Ref<VxTileFrames>& set : tileSets) {
        for (const Ref<VxFrame>& frame : set->frames) {
            frame->paint(bitmap, &cursor, true);
            result->addAtlasFrame(VxRect::get(cursor.x, cursor.y, tileW, tileH), VxPoint::get(tileW, tileH),
                                  VxPoint::get(0, 0));
            cursor.x += tileImageW + spaceX;
            // With border 1, step 20 and width 58 the cursor visits 1, 21 and 41; the next value,
            // 61, is past the edge and starts a new row.
            if (cursor.x >= imageW) {
                cursor.x = borderX;
                cursor.y += tileImageH + spaceY;
            }
        }
    }
    // Must follow the last paint, because the borders are copied from tile pixels already in the
    // image.
    VxBitmapDataUtil::copyBorderPixels(bitmap, tileW, tileH, spaceX, spaceY, borderX, borderY, columns, rows);
    return result;
}

// [SECTION] Finding and comparing

Ref<VxTileFrames> VxTileFrames::findFrame(const Ref<VxGraphic>& graphic, const Ref<VxPoint>& tileSize,
                                          const Ref<VxRect>& region, const Ref<VxFrame>& atlasFrame,
                                          const Ref<VxPoint>& tileSpacing, const Ref<VxPoint>& border) {
    if (!graphic || !tileSize) return nullptr;
    for (const Ref<VxFramesCollection>& c : graphic->getFramesCollections(VxFrameCollectionType::TILES)) {
        // The count lives in the object itself, so a new Ref can be made from this raw pointer.
        auto* tiles = dynamic_cast<VxTileFrames*>(c.get());
        if (tiles && tiles->equals(tileSize, region, atlasFrame, tileSpacing, border))
            return Ref<VxTileFrames>(tiles);
    }
    return nullptr;
}

Bool VxTileFrames::equals(const Ref<VxPoint>& tileSize_, const Ref<VxRect>& region_,
                          const Ref<VxFrame>& atlasFrame_, const Ref<VxPoint>& tileSpacing_,
                          const Ref<VxPoint>& border_) const {
    // True of fromFrames grids, which were not cut from an area.
    if (!region && !atlasFrame) return false;
    if (!tileSize || !tileSpacing || !border || !tileSize_) return false;
    const VxRect* wanted = atlasFrame_ ? atlasFrame_->frame.get() : region_.get();
    VxGraphic* graphic = parent.get();
    // The whole graphic is the default, so a null region equals an explicit one of the graphic's
    // full size.
    Float rx = 0, ry = 0, rw = graphic ? graphic->width : 0, rh = graphic ? graphic->height : 0;
    if (wanted) {
        rx = wanted->x;
        ry = wanted->y;
        rw = wanted->width;
        rh = wanted->height;
    }
    // Compared by identity, even if the rectangles agree: a grid cut from a frame counts its tiles
    // by the untrimmed size and may differ from one cut from the same region.
    if (atlasFrame != atlasFrame_) return false;
    if (!region || !near(region->x, rx) || !near(region->y, ry) || !near(region->width, rw) ||
        !near(region->height, rh))
        return false;
    if (!samePoint(*tileSize, tileSize_->x, tileSize_->y)) return false;
    if (!samePoint(*tileSpacing, tileSpacing_ ? tileSpacing_->x : 0, tileSpacing_ ? tileSpacing_->y : 0))
        return false;
    return samePoint(*border, border_ ? border_->x : 0, border_ ? border_->y : 0);
}

Ref<VxFrame> VxTileFrames::getByTilePosition(Int column, Int row) const {
    // Widened so that a large row times numCols cannot overflow. The final index is what gets
    // checked: in a grid of 4 columns, column 5 of row 0 gives the tile at column 1 of row 1.
    int64_t index = static_cast<int64_t>(row) * numCols + column;
    if (index < 0 || index >= static_cast<int64_t>(frames.size())) return nullptr;
    return frames[static_cast<size_t>(index)];
}

Ref<VxFramesCollection> VxTileFrames::addBorder(const Ref<VxPoint>& border_) {
    Ref<VxGraphic> graphic = parent.lock();
    if (!graphic || !border || !tileSize || !border_) return nullptr;
    // The border grows by what the tile loses on each side: an 18 pixel tile without border, given
    // a border of 1, becomes 16 with border 1.
    Ref<VxPoint> resultBorder = VxPoint::get(border->x + border_->x, border->y + border_->y);
    Ref<VxPoint> resultSize = VxPoint::get(tileSize->x - 2 * border_->x, tileSize->y - 2 * border_->y);
    if (Ref<VxTileFrames> found =
            findFrame(graphic, resultSize, region, atlasFrame, tileSpacing, resultBorder)) {
        resultSize->put();
        resultBorder->put();
        return found;
    }
    auto result = makeRef<VxTileFrames>(graphic.get(), resultBorder);
    // Copied, not shared: each grid puts its own objects back on destroy, and a shared one would
    // go back twice.
    if (region) result->region = VxRect::get(region->x, region->y, region->width, region->height);
    result->atlasFrame = atlasFrame;
    result->tileSize = resultSize;
    result->tileSpacing = tileSpacing ? VxPoint::get(tileSpacing->x, tileSpacing->y) : VxPoint::get(0, 0);
    // The grid keeps its shape, so tile positions still work.
    result->numRows = numRows;
    result->numCols = numCols;
    // The order is kept, so an index means the same tile in both grids.
    for (const Ref<VxFrame>& frame : frames) result->pushFrame(frame->setBorderTo(border_));
    return result;
}

void VxTileFrames::destroy() {
    if (ownsFrames_) {
        VxFramesCollection::destroy();
    } else {
        // The frames belong to the collection they were taken from.
        Ref<VxFramesCollection> keep(this);
        unregister();
        // Drops this grid's references without destroying the frames, which stay usable in their
        // own collection.
        frames.clear();
        framesHash.clear();
        border = VxDestroyUtil::put(border);
        parent = nullptr;
        type.reset();
    }
    // The atlas frame is just let go, while the region, size and spacing go back to their pools.
    atlasFrame = nullptr;
    region = VxDestroyUtil::put(region);
    tileSize = VxDestroyUtil::put(tileSize);
    tileSpacing = VxDestroyUtil::put(tileSpacing);
}

// [SECTION] Members by name

const VxPropertyRegistry& VxTileFrames::staticProperties() {
    // Built once, on the first call. The object getters can answer null, as for the region of a
    // fromFrames grid. The counts are read-only by name because tile lookup relies on numCols
    // matching the frame order.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.graphics.frames.VxTileFrames", &VxFramesCollection::staticProperties(),
                               &vxToParent<VxTileFrames, VxFramesCollection>);
        VxPropertyRegistry::Builder<VxTileFrames>(reg)
            .object<VxFrame>("atlasFrame", [](VxTileFrames& c) { return c.atlasFrame.get(); })
            .object<VxRect>("region", [](VxTileFrames& c) { return c.region.get(); })
            .object<VxPoint>("tileSize", [](VxTileFrames& c) { return c.tileSize.get(); })
            .object<VxPoint>("tileSpacing", [](VxTileFrames& c) { return c.tileSpacing.get(); })
            .readOnlyField("numRows", &VxTileFrames::numRows)
            .readOnlyField("numCols", &VxTileFrames::numCols);
        return reg;
    }();
    return r;
}

}  // namespace vexel
