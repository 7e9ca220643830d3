#pragma once

#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/VxColor.h"

namespace vexel {

// A test pattern of square tiles in two colours. The picture has one pixel per tile and the
// sprite is scaled up by the tile size, so a board of any size costs a few pixels.
//
// The pattern visits the cells column by column with a running counter (a cell takes the
// second colour while the counter is even), and the counter skips one more after each column
// when the board is an odd number of tiles wide. So it is a checkerboard only when the two
// counts add up to an odd number; otherwise it comes out as horizontal stripes.
//
// A count below 1 makes a board of size 0 on a 1-by-1 picture.
class VxUITileTest : public VxUISprite {
    VX_CLASS_NAME(VxUITileTest, "vexel.addons.ui.VxUITileTest");
    VX_PROPERTIES(VxUITileTest)
public:
    // The largest picture side, in tiles: larger counts are drawn cut to it (with a trace line)
    // rather than allocating a picture no screen needs.
    static constexpr Int MAX_BOARD_SIDE = 4096;

    // The default colours are transparent (as they were given); layouts always pass colours.
    VxUITileTest(Float x, Float y, Int tileWidth, Int tileHeight, Int tilesWide, Int tilesTall,
                 VxColor color1 = VxColor(0x808080u), VxColor color2 = VxColor(0xC4C4C4u),
                 Bool floorToEven = false);
    ~VxUITileTest() override;

    // The nominal tile size, in pixels.
    Int tileWidth = 0;
    Int tileHeight = 0;
    // Round the tile size down to an even number.
    Bool floorToEven = false;
    // Above 0: the tile size is rounded down to a multiple of it (from the next makeTiles on).
    Int baseTileSize = -1;

    Int get_widthInTiles() const { return _tilesWide; }
    Int get_heightInTiles() const { return _tilesTall; }

    // Builds the picture of tilesWide by tilesTall cells and scales it by the tile size that the
    // stored counts fit into tileWidth by tileHeight. Stores none of its arguments.
    void makeTiles(Int tileWidth, Int tileHeight, Int tilesWide, Int tilesTall,
                   VxColor color1 = VxColor(0xFF808080u), VxColor color2 = VxColor(0xFFC4C4C4u));
    // The tile size (in both coordinates of a new point, not a pooled one) for the stored
    // counts fitted into width by height; 0 when a count is below 1, never negative.
    Ref<VxPoint> constrain(Float width, Float height) const;
    // The same board again: the size given is not used.
    void resize(Float w, Float h) override;

private:
    Int _tilesWide = 2;
    Int _tilesTall = 2;
    VxColor _color1;
    VxColor _color2;
};

}  // namespace vexel
