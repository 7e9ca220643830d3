/*
 * Builds a bitmap of two-coloured cells and either wraps it in a new sprite or merges it into an
 * existing one. create and overlay both replace -1 by the game's size, refuse areas smaller than
 * one cell, and leave the painting to createGrid.
 */
#include "vexel/addons/display/VxGridOverlay.h"

#include "vexel/VxG.h"
#include "vexel/VxSprite.h"

namespace vexel {

Ref<VxSprite> VxGridOverlay::create(Int cellWidth, Int cellHeight, Int width, Int height, Bool alternate,
                                    uint32_t color1, uint32_t color2) {
    if (width == -1) width = VxG::width;
    if (height == -1) height = VxG::height;
    if (width < cellWidth || height < cellHeight) return nullptr;
    Ref<VxSprite> sprite = makeRef<VxSprite>();
    sprite->set_pixels(createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2));
    sprite->dirty = true;
    return sprite;
}

VxSprite* VxGridOverlay::overlay(VxSprite* sprite, Int cellWidth, Int cellHeight, Int width, Int height,
                                 Bool alternate, uint32_t color1, uint32_t color2) {
    if (width == -1) width = VxG::width;
    if (height == -1) height = VxG::height;
    if (width < cellWidth || height < cellHeight || !sprite) return nullptr;
    Ref<platform::BitmapData> grid =
        createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
    if (Ref<platform::BitmapData> pixels = sprite->get_pixels())
        pixels->copyPixels(grid.get(), platform::Rectangle(0, 0, width, height), platform::Point(0, 0),
                           nullptr, nullptr, true);
    return sprite;
}

Ref<platform::BitmapData> VxGridOverlay::createGrid(Int cellWidth, Int cellHeight, Int width, Int height,
                                                    Bool alternate, uint32_t color1, uint32_t color2) {
    Ref<platform::BitmapData> grid =
        makeRef<platform::BitmapData>(std::max(width, 0), std::max(height, 0), true);
    // The loops below would not advance.
    if (cellWidth <= 0 || cellHeight <= 0) {
        grid->fillRect(grid->get_rect(), 0x00000000u);
        return grid;
    }
    uint32_t current = color1, lastRowFirst = color1;
    auto toggle = [&] { current = current == color1 ? color2 : color1; };
    Bool firstRow = true;
    // The counters are 64-bit so that adding a cell size near the Int limit cannot wrap. Cells
    // that reach past the right or bottom edge are clipped by the bitmap.
    for (int64_t y = 0; y <= height; y += cellHeight) {
        if (!firstRow) {
            // A row may leave either colour current, depending on its cell count, so the start is
            // corrected against the last row's first colour. With width 64 and cells of 32, x
            // takes 0, 32 and 64; three toggles leave color2, which a checkerboard keeps and
            // stripes toggle back to color1.
            if (alternate ? current == lastRowFirst : current != lastRowFirst) toggle();
        }
        firstRow = false;
        for (int64_t x = 0; x <= width; x += cellWidth) {
            if (x == 0) lastRowFirst = current;
            grid->fillRect(platform::Rectangle(Float(x), Float(y), cellWidth, cellHeight), current);
            toggle();
        }
    }
    return grid;
}

}  // namespace vexel
