/*
 * Draws the default cursor image pixel by pixel from a text picture.
 */
#include "vexel/input/mouse/GraphicCursor.h"

namespace vexel {

namespace {
// '#' outline, '.' fill, ' ' transparent.
constexpr const char* ARROW[GraphicCursor::HEIGHT] = {
    "#           ",  //
    "##          ",  //
    "#.#         ",  //
    "#..#        ",  //
    "#...#       ",  //
    "#....#      ",  //
    "#.....#     ",  //
    "#......#    ",  //
    "#.......#   ",  //
    "#........#  ",  //
    "#.........# ",  //
    "#......#####",  //
    "#...#..#    ",  //
    "#..# #..#   ",  //
    "#.#  #..#   ",  //
    "##    #..#  ",  //
    "#     #..#  ",  //
    "       #..# ",  //
    "        ##  ",  //
};
}  // namespace

// The bitmap starts fully transparent, so blank cells need no write.
GraphicCursor::GraphicCursor(Int, Int) : platform::BitmapData(WIDTH, HEIGHT, true, 0) {
    for (Int y = 0; y < HEIGHT; ++y)
        for (Int x = 0; x < WIDTH; ++x) {
            // The row comes first, then the column. Each row must have WIDTH characters, since x
            // runs to 11 without a length check.
            char c = ARROW[y][x];
            if (c != ' ') setPixel32(x, y, c == '#' ? 0xFF000000u : 0xFFFFFFFFu);
        }
}

}  // namespace vexel
