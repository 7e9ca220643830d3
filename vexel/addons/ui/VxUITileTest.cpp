#include "vexel/addons/ui/VxUITileTest.h"

#include <algorithm>

#include "platform/display/BitmapData.h"
#include "platform/geom/Rectangle.h"
#include "vexel/system/VxGraphicAsset.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

constexpr Int MAX_SIDE = VxUITileTest::MAX_BOARD_SIDE;

Int tileSide(Int size, Int count, Bool floorToEven) {
    size = std::clamp(size, 1, MAX_SIDE / count);
    if (floorToEven && size > 1) size -= size % 2;
    return size;
}

}  // namespace

VxUITileTest::VxUITileTest(Float x, Float y, Int tileWidth, Int tileHeight, Int tilesWide, Int tilesTall,
                           uint32_t color1, uint32_t color2, Bool floorToEven)
    : VxSprite(x, y),
      _tilesWide(std::clamp(tilesWide, 1, MAX_SIDE)),
      _tilesTall(std::clamp(tilesTall, 1, MAX_SIDE)) {
    _tileWidth = tileSide(tileWidth, _tilesWide, floorToEven);
    _tileHeight = tileSide(tileHeight, _tilesTall, floorToEven);
    auto board =
        makeRef<platform::BitmapData>(_tileWidth * _tilesWide, _tileHeight * _tilesTall, true, color1);
    for (Int row = 0; row < _tilesTall; ++row)
        for (Int column = (row + 1) % 2; column < _tilesWide; column += 2)
            board->fillRect(
                platform::Rectangle(column * _tileWidth, row * _tileHeight, _tileWidth, _tileHeight), color2);
    loadGraphic(VxGraphicAsset(board), false, 0, 0, true);
}

VxUITileTest::~VxUITileTest() = default;

const VxPropertyRegistry& VxUITileTest::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxSprite::staticProperties(),
                               &vxToParent<VxUITileTest, VxSprite>);
        VxPropertyRegistry::Builder<VxUITileTest>(reg)
            .field("broadcastToVxUI", &VxUITileTest::broadcastToVxUI)
            .field("name", &VxUITileTest::name)
            .field("baseTileSize", &VxUITileTest::baseTileSize)
            .readOnly("tileWidth", &VxUITileTest::get_tileWidth)
            .readOnly("tileHeight", &VxUITileTest::get_tileHeight)
            .readOnly("tilesWide", &VxUITileTest::get_tilesWide)
            .readOnly("tilesTall", &VxUITileTest::get_tilesTall);
        return reg;
    }();
    return r;
}

}  // namespace vexel
