#pragma once

#include "vexel/VxSprite.h"
#include "vexel/graphics/frames/VxTileFrames.h"

namespace vexel {

// A static sprite whose picture is made once from tiles: a tile sheet is cut into equal
// tiles and a random one is stamped into each cell of the block's own graphic, leaving a
// chosen share of cells empty. For solid scenery that collides but does not move; without
// tiles it is an invisible, inactive, immovable rectangle.
class VxTileblock : public VxSprite {
public:
    // The brush that holds the tile frames and is stamped into the block. Owned; made by the
    // first loadFrames.
    Ref<VxSprite> tileSprite;

    VxTileblock(Int x, Int y, Int width, Int height);

    // Cuts the graphic into tiles (a size of 0: the smaller side of the graphic, then the
    // smaller of the tile width and the graphic's height) and paints the block with them.
    // A null or unresolvable source leaves the block as it was.
    VxTileblock* loadTiles(const VxGraphicAsset& tileGraphic, Int tileWidth = 0, Int tileHeight = 0,
                           Int empties = 0);
    // Paints the whole block again: its size grows to whole tiles, and each cell receives a
    // random tile unless it falls among the empties (out of frame count + empties).
    VxTileblock* loadFrames(const Ref<VxTileFrames>& tileFrames, Int empties = 0);
    // Stamps the tile of that frame index into the cell (x, y), counted in cells.
    void setTile(Int x, Int y, Int frame);

    void destroy() override;
};

}  // namespace vexel
