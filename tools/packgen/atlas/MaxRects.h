#pragma once

#include <optional>
#include <vector>

namespace packgen {

// A MaxRects bin packer (best short side fit): keeps the free space as maximal rectangles,
// places each box where it leaves the smallest leftover along its shorter side, then splits
// and prunes the free rectangles it touched. Boxes are never turned.
class MaxRects {
public:
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };

    MaxRects(int width, int height);

    // Where a box goes, or none when it no longer fits.
    std::optional<Rect> insert(int width, int height);

    // Packs boxes (in the order of sizes, largest first, ties by index) into the smallest
    // bin that holds them all, growing from a square guess up to maxSize on each side.
    // Returns one place per box in the boxes' order, and the bin's used size; none when they
    // do not fit in maxSize x maxSize.
    struct Packing {
        std::vector<Rect> places;
        int width = 0, height = 0;
    };
    static std::optional<Packing> pack(const std::vector<std::pair<int, int>>& boxes, int maxSize);

private:
    void split(const Rect& used);
    void prune();

    std::vector<Rect> free_;
};

}  // namespace packgen
