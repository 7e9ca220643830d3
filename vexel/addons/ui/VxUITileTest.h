#pragma once

#include <cstdint>

#include "vexel/VxSprite.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// A checkerboard of tilesWide by tilesTall tiles in two colours, for checking how a layout
// scales. The first tile (top left) has color1.
class VxUITileTest : public VxSprite, public IVxUIWidget {
    VX_CLASS_NAME(VxUITileTest, "vexel.addons.ui.VxUITileTest");
    VX_PROPERTIES(VxUITileTest)
public:
    // A side of the board larger than any screen it tests (a 64 MB bitmap at most).
    static constexpr Int MAX_BOARD_SIDE = 4096;

    // Tile sides and counts are at least 1; tiles shrink to keep the board within
    // MAX_BOARD_SIDE a side.
    // With floorToEven an odd tile side above 1 loses one pixel.
    VxUITileTest(Float x, Float y, Int tileWidth, Int tileHeight, Int tilesWide, Int tilesTall,
                 uint32_t color1 = 0xFF808080u, uint32_t color2 = 0xFFC4C4C4u, Bool floorToEven = false);
    ~VxUITileTest() override;

    Bool broadcastToVxUI = true;
    String name;
    // -1 when not set.
    Int baseTileSize = -1;

    Int get_tileWidth() const { return _tileWidth; }
    Int get_tileHeight() const { return _tileHeight; }
    Int get_tilesWide() const { return _tilesWide; }
    Int get_tilesTall() const { return _tilesTall; }

    Float get_width() override { return VxSprite::get_width(); }
    Float set_width(Float value) override { return VxSprite::set_width(value); }
    Float get_height() override { return VxSprite::get_height(); }
    Float set_height(Float value) override { return VxSprite::set_height(value); }
    const String& get_name() override { return name; }
    void set_name(const String& value) override { name = value; }
    Bool get_broadcastToVxUI() override { return broadcastToVxUI; }
    void set_broadcastToVxUI(Bool value) override { broadcastToVxUI = value; }

private:
    Int _tileWidth;
    Int _tileHeight;
    Int _tilesWide;
    Int _tilesTall;
};

}  // namespace vexel
