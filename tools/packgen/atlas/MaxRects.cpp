/*
 * Packs boxes into a rectangle by tracking the free space as overlapping rectangles, each as large
 * as it can be. insert scores every free rectangle that can hold the box, then split cuts the
 * chosen place out of the list and prune drops the entries that others cover. pack drives this
 * from outside: it sorts the boxes, guesses a bin size and starts again with a larger, empty bin
 * whenever a box finds no place.
 */
#include "tools/packgen/atlas/MaxRects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace packgen {

MaxRects::MaxRects(int width, int height) { free_.push_back({0, 0, width, height}); }

std::optional<MaxRects::Rect> MaxRects::insert(int width, int height) {
    Rect best;
    int bestShort = INT_MAX, bestLong = INT_MAX;
    for (const Rect& f : free_) {
        // The leftovers below are therefore zero or more, and a best score still at INT_MAX
        // afterwards means that nothing could hold the box.
        if (f.width < width || f.height < height) continue;
        int dw = f.width - width, dh = f.height - height;
        int shortSide = std::min(dw, dh), longSide = std::max(dw, dh);
        // Ties go to the top-most, then left-most place, so the layout reads the same on every run.
        if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong) ||
            (shortSide == bestShort && longSide == bestLong &&
             (f.y < best.y || (f.y == best.y && f.x < best.x)))) {
            best = {f.x, f.y, width, height};
            bestShort = shortSide;
            bestLong = longSide;
        }
    }
    if (bestShort == INT_MAX) return std::nullopt;
    split(best);
    prune();
    return best;
}

// Replaces each free rectangle that the used one overlaps with up to four strips, each keeping the
// full height or width. Cutting 4x3 from the corner of a 10x10 leaves {4, 0, 6, 10} and {0, 3, 10,
// 7}, which overlap each other on purpose: a later box may use either. Touching edges do not count
// as overlap.
void MaxRects::split(const Rect& u) {
    std::vector<Rect> next;
    next.reserve(free_.size() + 4);
    for (const Rect& f : free_) {
        bool overlaps =
            u.x < f.x + f.width && u.x + u.width > f.x && u.y < f.y + f.height && u.y + u.height > f.y;
        if (!overlaps) {
            next.push_back(f);
            continue;
        }
        if (u.x > f.x) next.push_back({f.x, f.y, u.x - f.x, f.height});
        if (u.x + u.width < f.x + f.width)
            next.push_back({u.x + u.width, f.y, f.x + f.width - u.x - u.width, f.height});
        if (u.y > f.y) next.push_back({f.x, f.y, f.width, u.y - f.y});
        if (u.y + u.height < f.y + f.height)
            next.push_back({f.x, u.y + u.height, f.width, f.y + f.height - u.y - u.height});
    }
    free_ = std::move(next);
}

void MaxRects::prune() {
    auto inside = [](const Rect& a, const Rect& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
    };
    std::vector<bool> gone(free_.size(), false);
    for (size_t i = 0; i < free_.size(); ++i) {
        if (gone[i]) continue;
        for (size_t j = 0; j < free_.size(); ++j) {
            // Skipping dropped rectangles loses nothing: whatever covered the dropped one also
            // covers all that lay inside it.
            if (i == j || gone[j]) continue;
            // Of two equal rectangles the later one goes.
            if (inside(free_[i], free_[j]) && (!inside(free_[j], free_[i]) || i > j)) {
                gone[i] = true;
                break;
            }
        }
    }
    std::vector<Rect> kept;
    for (size_t i = 0; i < free_.size(); ++i)
        if (!gone[i]) kept.push_back(free_[i]);
    free_ = std::move(kept);
}

std::optional<MaxRects::Packing> MaxRects::pack(const std::vector<std::pair<int, int>>& boxes, int maxSize) {
    std::vector<size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), 0);
    // Orders by the longer side, then by area; the stable sort leaves full ties in index order,
    // which keeps the layout repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        int ma = std::max(boxes[a].first, boxes[a].second), mb = std::max(boxes[b].first, boxes[b].second);
        if (ma != mb) return ma > mb;
        return boxes[a].first * boxes[a].second > boxes[b].first * boxes[b].second;
    });
    long long area = 0;
    int widest = 1, tallest = 1;
    for (const auto& [w, h] : boxes) {
        area += (long long)w * h;
        widest = std::max(widest, w);
        tallest = std::max(tallest, h);
    }
    if (widest > maxSize || tallest > maxSize) return std::nullopt;
    // The square root of the total area is the smallest square that could hold everything without
    // waste. Boxes of 100 and 50 pixels give 13, which is then raised to the widest and tallest
    // box and capped at maxSize.
    int side = std::max(1, int(std::ceil(std::sqrt(double(area)))));
    int w = std::min(maxSize, std::max(widest, side)), h = std::min(maxSize, std::max(tallest, side));
    for (;;) {
        MaxRects bin(w, h);
        Packing p;
        p.places.resize(boxes.size());
        bool fits = true;
        for (size_t i : order) {
            auto r = bin.insert(boxes[i].first, boxes[i].second);
            if (!r) {
                fits = false;
                break;
            }
            // Stored under the box's own index, not its place in the sorted order. The size kept
            // is the extent reached, which may be less than the bin.
            p.places[i] = *r;
            p.width = std::max(p.width, r->x + r->width);
            p.height = std::max(p.height, r->y + r->height);
        }
        if (fits) return p;
        // Both sides at the limit ends the search. Otherwise a side grows by at least 8, so the
        // loop finishes: 40 goes to 48, and 80 to 90.
        if (w == maxSize && h == maxSize) return std::nullopt;
        // Grow the shorter side by an eighth.
        if ((h <= w && h < maxSize) || w == maxSize)
            h = std::min(maxSize, h + std::max(8, h / 8));
        else
            w = std::min(maxSize, w + std::max(8, w / 8));
    }
}

}  // namespace packgen
