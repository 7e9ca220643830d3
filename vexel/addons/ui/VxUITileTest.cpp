/*
 * Paints a two-colour cell pattern at one pixel per tile and scales the sprite so that each pixel
 * covers one tile. The constructor stores the counts, colours and rounding flag and then calls
 * makeTiles, which gets the tile size from constrain, paints the picture and sets scale and
 * hitbox. Because constrain reads the stored counts and not arguments, they must be set before
 * makeTiles runs. The property registry at the end offers the same operations by name.
 */
#include "vexel/addons/ui/VxUITileTest.h"

#include <algorithm>

#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

VxUITileTest::VxUITileTest(Float x_, Float y_, Int tileWidth_, Int tileHeight_, Int tilesWide, Int tilesTall,
                           VxColor color1, VxColor color2, Bool floorToEven_)
    : VxUISprite(x_, y_) {
    tileWidth = tileWidth_;
    tileHeight = tileHeight_;
    _tilesWide = tilesWide;
    _tilesTall = tilesTall;
    _color1 = color1;
    _color2 = color2;
    floorToEven = floorToEven_;
    // baseTileSize still has its initial -1 here, so the first board is not rounded to a multiple.
    // A value set later takes effect with the next makeTiles or resize.
    makeTiles(tileWidth, tileHeight, tilesWide, tilesTall, color1, color2);
}

VxUITileTest::~VxUITileTest() = default;

Ref<VxPoint> VxUITileTest::constrain(Float width_, Float height_) const {
    // A board without columns or rows has no tile size to divide out.
    Int size = 0;
    if (_tilesWide > 0 && _tilesTall > 0) {
        const Int across = num::toInt(width_ / _tilesWide);
        const Int down = num::toInt(height_ / _tilesTall);
        // The smaller of the two keeps the tiles square and the board inside both limits. A 4 by 2
        // board in 100 by 60 gives 25 across and 30 down, so the size is 25, or 24 with
        // floorToEven.
        size = std::min(across, down);
        if (floorToEven && size > 0 && size % 2 == 1) size -= 1;
        // Integer division drops the remainder: 24 with a base of 16 gives 16, and a size smaller
        // than the base gives 0.
        if (baseTileSize > 0) size = size / baseTileSize * baseTileSize;
        // A negative width or height would give a negative size, which must not reach the scale.
        size = std::max(size, 0);
    }
    return makeRef<VxPoint>(size, size);
}

void VxUITileTest::makeTiles(Int tileWidth_, Int tileHeight_, Int tilesWide, Int tilesTall, VxColor color1,
                             VxColor color2) {
    // The stored counts multiplied in here are divided out again by constrain, so a 16 by 20 tile
    // gives 16 before any rounding. The product is taken in Float, so large counts do not overflow
    // an integer.
    const Ref<VxPoint> fit = constrain(Float(tileWidth_) * _tilesWide, Float(tileHeight_) * _tilesTall);
    const Int size = num::toInt(fit->x);

    if (tilesWide > MAX_BOARD_SIDE || tilesTall > MAX_BOARD_SIDE)
        VX_TRACE("VxUITileTest", "makeTiles",
                 "a board of " + std::to_string(tilesWide) + " by " + std::to_string(tilesTall) +
                     " tiles is drawn cut to " + std::to_string(MAX_BOARD_SIDE) + " a side");
    // At least one column and one row are kept so that a picture can be made even for a count of
    // 0. The painted counts below use the smaller value, so such a board gets no second colour.
    const Int columns = std::clamp(tilesWide, 1, MAX_BOARD_SIDE);
    const Int rows = std::clamp(tilesTall, 1, MAX_BOARD_SIDE);
    // Shared by equal boards, but the key names both colours: the cells are painted onto the
    // cached picture, which must not be another sprite's plain one.
    makeGraphic(columns, rows, color1.value, false,
                "VxUITileTest_" + std::to_string(columns) + "x" + std::to_string(rows) + "_" +
                    color1.toHexString(true, true) + "_" + color2.toHexString(true, true));
    if (Ref<platform::BitmapData> picture = get_pixels()) {
        Int counter = 0;
        const Int paintedColumns = std::min(tilesWide, columns), paintedRows = std::min(tilesTall, rows);
        for (Int cx = 0; cx < paintedColumns; ++cx) {
            for (Int cy = 0; cy < paintedRows; ++cy) {
                if (counter % 2 == 0) picture->setPixel(cx, cy, color2.value);
                ++counter;
            }
            // Without this extra step, columns of even height would all start on the same colour.
            // On a 3 by 2 board the first column uses counters 0 and 1, and the skip makes the
            // next one start at 3, which is odd, so the colours swap.
            if (tilesWide % 2 != 0) ++counter;
        }
        set_pixels(picture);
    }
    if (scale) scale->set(size, size);
    // Comes after the scale so that the hitbox matches the enlarged board and not the small
    // picture.
    updateHitbox();
}

void VxUITileTest::resize(Float, Float) {
    // The public fields are read afresh, so changes to tileWidth, tileHeight, floorToEven or
    // baseTileSize show up after a resize.
    makeTiles(tileWidth, tileHeight, _tilesWide, _tilesTall, _color1, _color2);
}

const VxPropertyRegistry& VxUITileTest::staticProperties() {
    // Built once, on the first call, and linked to the registry of VxUISprite so that inherited
    // properties are found too.
    static const VxPropertyRegistry r = [] {
        using C = VxUITileTest;
        VxPropertyRegistry reg(vxClassName, &VxUISprite::staticProperties(), &vxToParent<C, VxUISprite>);
        VxPropertyRegistry::Builder<C>(reg)
            .readOnly("widthInTiles", &C::get_widthInTiles)
            .readOnly("heightInTiles", &C::get_heightInTiles)
            .field("tileWidth", &C::tileWidth)
            .field("tileHeight", &C::tileHeight)
            .field("floorToEven", &C::floorToEven)
            .field("baseTileSize", &C::baseTileSize)
            .method(
                "makeTiles",
                [](C& c, Int tw, Int th, Int wide, Int tall, std::optional<Int> c1, std::optional<Int> c2) {
                    // Colours that a caller leaves out become the same opaque greys as the
                    // declared defaults of makeTiles. They are cast because the optional arguments
                    // hold Int.
                    c.makeTiles(tw, th, wide, tall, VxColor(c1.value_or(Int(0xFF808080u))),
                                VxColor(c2.value_or(Int(0xFFC4C4C4u))));
                })
            .method("constrain", [](C& c, Float w, Float h) { return c.constrain(w, h); })
            .method("resize", [](C& c, Float w, Float h) { c.resize(w, h); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
