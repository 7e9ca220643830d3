#pragma once

#include "platform/display/BitmapData.h"
#include "vexel/VxTypes.h"

namespace vexel {

class VxSprite;

// Paints grids of rectangular cells in two alternating colours: a checkerboard, or stripes
// of columns one cell wide.
class VxGridOverlay {
public:
    // A new sprite of the grid; null when the size is smaller than one cell (-1: the game's).
    static Ref<VxSprite> create(Int cellWidth, Int cellHeight, Int width = -1, Int height = -1,
                                Bool alternate = true, uint32_t color1 = 0xFFE7E6E6u,
                                uint32_t color2 = 0xFFD9D5D5u);
    // Paints the grid over the sprite's bitmap, merging alpha; null when too small.
    static VxSprite* overlay(VxSprite* sprite, Int cellWidth, Int cellHeight, Int width = -1, Int height = -1,
                             Bool alternate = true, uint32_t color1 = 0x88E7E6E6u,
                             uint32_t color2 = 0x88D9D5D5u);
    // A cell size of 0 or less gives a transparent bitmap.
    static Ref<platform::BitmapData> createGrid(Int cellWidth, Int cellHeight, Int width, Int height,
                                                Bool alternate, uint32_t color1, uint32_t color2);
};

}  // namespace vexel
