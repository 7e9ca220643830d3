#pragma once

#include <algorithm>

#include "platform/core/Types.h"
#include "platform/geom/Point.h"

namespace platform {

// An axis-aligned rectangle: top-left corner and size. Width and height may be
// negative; nothing normalises them.
struct Rectangle {
    Float x = 0;
    Float y = 0;
    Float width = 0;
    Float height = 0;

    Rectangle() = default;
    Rectangle(Float x_, Float y_, Float w, Float h) : x(x_), y(y_), width(w), height(h) {}

    Rectangle& setTo(Float x_, Float y_, Float w, Float h) {
        x = x_;
        y = y_;
        width = w;
        height = h;
        return *this;
    }
    Rectangle& copyFrom(const Rectangle& r) { return setTo(r.x, r.y, r.width, r.height); }
    Rectangle& setEmpty() { return setTo(0, 0, 0, 0); }

    // Edges. Moving the left or top edge keeps the opposite edge in place.
    Float get_left() const { return x; }
    Float set_left(Float v) {
        width -= v - x;
        x = v;
        return v;
    }
    Float get_top() const { return y; }
    Float set_top(Float v) {
        height -= v - y;
        y = v;
        return v;
    }
    Float get_right() const { return x + width; }
    Float set_right(Float v) {
        width = v - x;
        return v;
    }
    Float get_bottom() const { return y + height; }
    Float set_bottom(Float v) {
        height = v - y;
        return v;
    }
    Point get_topLeft() const { return {x, y}; }
    Point get_bottomRight() const { return {x + width, y + height}; }

    // A rectangle with no positive area holds nothing.
    bool isEmpty() const { return !(width > 0 && height > 0); }

    // The left and top edges are inside, the right and bottom edges are not.
    bool contains(Float px, Float py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }

    // The overlapping area; (0, 0, 0, 0) when the rectangles do not overlap.
    Rectangle intersection(const Rectangle& r) const {
        Float x0 = std::max(x, r.x), x1 = std::min(x + width, r.x + r.width);
        Float y0 = std::max(y, r.y), y1 = std::min(y + height, r.y + r.height);
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    bool intersects(const Rectangle& r) const { return !intersection(r).isEmpty(); }

    Rectangle& offset(Float dx, Float dy) {
        x += dx;
        y += dy;
        return *this;
    }

    bool equals(const Rectangle& r) const {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }
    bool operator==(const Rectangle& r) const { return equals(r); }
};

}  // namespace platform
