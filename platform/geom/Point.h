/*
 * A pair of coordinates with small vector arithmetic: setTo, copyFrom and offset change the point
 * and return it for chaining, while add and subtract return new points.
 */
#pragma once

#include <cmath>

#include "platform/core/Types.h"

namespace platform {

// A 2D point or displacement.
struct Point {
    Float x = 0;
    Float y = 0;

    Point() = default;
    Point(Float x_, Float y_) : x(x_), y(y_) {}

    Point& setTo(Float x_, Float y_) {
        x = x_;
        y = y_;
        return *this;
    }
    Point& copyFrom(const Point& p) { return setTo(p.x, p.y); }
    Point& offset(Float dx, Float dy) { return setTo(x + dx, y + dy); }

    Float get_length() const { return std::sqrt(x * x + y * y); }
    static Float distance(const Point& p1, const Point& p2) {
        Float dx = p2.x - p1.x, dy = p2.y - p1.y;
        return std::sqrt(dx * dx + dy * dy);
    }

    Point add(const Point& p) const { return {x + p.x, y + p.y}; }
    Point subtract(const Point& p) const { return {x - p.x, y - p.y}; }
    // Exact, without tolerance; a NaN coordinate makes a point unequal even to itself.
    bool equals(const Point& p) const { return x == p.x && y == p.y; }
    bool operator==(const Point& p) const { return equals(p); }
};

}  // namespace platform
