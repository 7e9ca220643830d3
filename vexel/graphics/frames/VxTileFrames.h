#pragma once

#include <vector>

#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/system/VxGraphicAsset.h"

namespace vexel {

// The frames of a uniform grid: a graphic, a region of it or one atlas frame cut into tiles
// of one size, left to right and top to bottom, with optional spacing between tiles. Every
// factory first looks for an equal tile collection on the graphic and reuses it.
//
// The region, tile size and tile spacing objects handed to a factory are taken over (and
// rounded down in place) when a new collection is made; the collection returns them to their
// pools on destroy. When an existing collection is returned they stay with the caller.
class VxTileFrames : public VxFramesCollection {
    VX_PROPERTIES(VxTileFrames)

public:
    // The atlas frame the grid was cut from (fromFrame); not owned.
    Ref<VxFrame> atlasFrame;
    // The area of the graphic the grid covers; for fromFrame a copy of the atlas frame's rectangle.
    Ref<VxRect> region;
    Ref<VxPoint> tileSize;
    Ref<VxPoint> tileSpacing;
    Int numRows = 0;
    Int numCols = 0;

    explicit VxTileFrames(VxGraphic* parent, Ref<VxPoint> border = nullptr);

    static Ref<VxTileFrames> fromGraphic(const Ref<VxGraphic>& graphic, const Ref<VxPoint>& tileSize,
                                         Ref<VxRect> region = nullptr, Ref<VxPoint> tileSpacing = nullptr);
    static Ref<VxTileFrames> fromRectangle(const Ref<platform::BitmapData>& bitmap,
                                           const Ref<VxPoint>& tileSize, Ref<VxRect> region = nullptr,
                                           Ref<VxPoint> tileSpacing = nullptr);
    // A grid over the untrimmed picture of one frame.
    static Ref<VxTileFrames> fromFrame(const Ref<VxFrame>& frame, const Ref<VxPoint>& tileSize,
                                       Ref<VxPoint> tileSpacing = nullptr);
    static Ref<VxTileFrames> fromBitmapAddSpacesAndBorders(const VxGraphicAsset& source,
                                                           const Ref<VxPoint>& tileSize,
                                                           const Ref<VxPoint>& tileSpacing = nullptr,
                                                           const Ref<VxPoint>& tileBorder = nullptr,
                                                           const Ref<VxRect>& region = nullptr);
    static Ref<VxTileFrames> fromFrameAddSpacesAndBorders(const Ref<VxFrame>& frame,
                                                          const Ref<VxPoint>& tileSize,
                                                          const Ref<VxPoint>& tileSpacing = nullptr,
                                                          const Ref<VxPoint>& tileBorder = nullptr);
    // The frames whose names start with the prefix, ordered by the number that follows it;
    // null when there are none.
    static Ref<VxTileFrames> fromAtlasByPrefix(const Ref<VxFramesCollection>& frames, const String& prefix);
    // A one-row grid of the given frames; null when the list is empty, holds a null, or the
    // frames do not share a graphic and a source size.
    static Ref<VxTileFrames> fromFrames(const std::vector<Ref<VxFrame>>& frames);
    static Ref<VxTileFrames> combineTileSets(const std::vector<Ref<platform::BitmapData>>& bitmaps,
                                             const Ref<VxPoint>& tileSize,
                                             const Ref<VxPoint>& spacing = nullptr,
                                             const Ref<VxPoint>& border = nullptr);
    // All tiles of the collections copied into one new image with spacing and borders; null
    // when the list is empty, holds a null or its first collection has no frames.
    static Ref<VxTileFrames> combineTileFrames(const std::vector<Ref<VxTileFrames>>& tileSets,
                                               const Ref<VxPoint>& spacing = nullptr,
                                               const Ref<VxPoint>& border = nullptr);
    static Ref<VxTileFrames> findFrame(const Ref<VxGraphic>& graphic, const Ref<VxPoint>& tileSize,
                                       const Ref<VxRect>& region = nullptr,
                                       const Ref<VxFrame>& atlasFrame = nullptr,
                                       const Ref<VxPoint>& tileSpacing = nullptr,
                                       const Ref<VxPoint>& border = nullptr);

    Ref<VxFrame> getByTilePosition(Int column, Int row) const;
    // Whether this collection was cut with these parameters (within 1e-7).
    Bool equals(const Ref<VxPoint>& tileSize, const Ref<VxRect>& region = nullptr,
                const Ref<VxFrame>& atlasFrame = nullptr, const Ref<VxPoint>& tileSpacing = nullptr,
                const Ref<VxPoint>& border = nullptr) const;
    Ref<VxFramesCollection> addBorder(const Ref<VxPoint>& border) override;
    void destroy() override;

private:
    // False for fromFrames grids, whose frames belong to the collection they came from.
    Bool ownsFrames_ = true;
};

}  // namespace vexel
