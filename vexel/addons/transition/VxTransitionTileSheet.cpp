/*
 * Draws a whole tile sheet from a sorting of one cell's pixels. The pixels are ranked once by
 * their distance from the centre, and each frame fills as many from the front of that ranking as
 * its count says. As the counts never fall from one frame to the next, each frame contains the one
 * before it, and the shape grows without flicker.
 */
#include "vexel/addons/transition/VxTransitionTileSheet.h"

#include <algorithm>
#include <cstdlib>

namespace vexel {

namespace {

// Twice the distance of a pixel's centre from the cell's centre, on each axis: odd, -31..31.
Int doubled(Int i) { return 2 * i + 1 - VxTransitionTileSheet::TILE; }

// Only the order of the results matters, so the circle can use the squared distance without a
// root. For u = 3 and v = 1 the square gives 3, the diamond 4 and the circle 10.
Int measure(VxTransitionTileSheet::Shape shape, Int u, Int v) {
    switch (shape) {
        case VxTransitionTileSheet::Shape::SQUARE: return std::max(std::abs(u), std::abs(v));
        case VxTransitionTileSheet::Shape::DIAMOND: return std::abs(u) + std::abs(v);
        case VxTransitionTileSheet::Shape::CIRCLE: return u * u + v * v;
    }
    return 0;
}

}  // namespace

const VxTransitionTileSheet::Counts& VxTransitionTileSheet::filledCounts(Shape shape) {
    switch (shape) {
        case Shape::SQUARE: return SQUARE_FILLED;
        case Shape::DIAMOND: return DIAMOND_FILLED;
        case Shape::CIRCLE: break;
    }
    return CIRCLE_FILLED;
}

VxTransitionTileSheet::VxTransitionTileSheet(Shape shape)
    : platform::BitmapData(FRAMES * TILE, TILE, true, 0) {
    constexpr Int cells = TILE * TILE;
    struct Pixel {
        Int measure;
        Int pair;  // the lower index of the pixel and its mirror through the centre
        Int index;
    };
    std::array<Pixel, cells> order;
    for (Int i = 0; i < cells; ++i) {
        const Int x = i % TILE, y = i / TILE;
        const Int mirror = (TILE - 1 - y) * TILE + (TILE - 1 - x);
        order[static_cast<size_t>(i)] = {measure(shape, doubled(x), doubled(y)), std::min(i, mirror), i};
    }
    // The index as last key leaves no two pixels equal; std::sort does not keep the order of equal
    // elements, so the sheet could otherwise differ between libraries. Pixel 495 (15, 15) and its
    // mirror 528 (16, 16) share pair 495 and so end up side by side.
    std::sort(order.begin(), order.end(), [](const Pixel& a, const Pixel& b) {
        if (a.measure != b.measure) return a.measure < b.measure;
        if (a.pair != b.pair) return a.pair < b.pair;
        return a.index < b.index;
    });
    const Counts& counts = filledCounts(shape);
    for (Int frame = 0; frame < FRAMES; ++frame)
        for (Int n = 0; n < counts[static_cast<size_t>(frame)]; ++n) {
            // For the diamond, frame 1 takes the 4 pixels of measure 2, and frame 2 takes 24:
            // those 4, the 8 of measure 4 and the 12 of measure 6.
            const Int index = order[static_cast<size_t>(n)].index;
            setPixel32(frame * TILE + index % TILE, index / TILE, 0xFFFFFFFFu);
        }
}

}  // namespace vexel
