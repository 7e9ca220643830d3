/*
 * Implements a pooled rectangle stored as position and size, with edge setters, copies, hit tests,
 * unions and rotated bounds. Operations that take a rectangle or point read it first and then call
 * putWeak(), which returns a weak argument to its pool, so its fields must not be read after that.
 * Mutating operations mostly return this for chaining. Right and bottom edges are computed from x
 * + width and y + height, so the order of writes matters wherever an edge has to stay in place.
 */
#include "vexel/math/VxRect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vexel/math/VxMath.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

// [SECTION] Pool

VxPool<VxRect>& VxRect::get_pool() {
    // Lives for the whole run, so rectangles may still be put back while the process exits.
    static VxPool<VxRect>* pool = new VxPool<VxRect>();
    return *pool;
}

Ref<VxRect> VxRect::get(Float x, Float y, Float width, Float height) {
    Ref<VxRect> rect = get_pool().get();
    // A recycled rectangle still holds its old values, so all four fields are overwritten. _weak
    // needs no reset, since put() clears it.
    rect->x = x;
    rect->y = y;
    rect->width = width;
    rect->height = height;
    rect->_inPool = false;
    return rect;
}

// The first operation that releases its argument puts this rectangle back, so it serves for one
// such call. Use keep() to hold on to it longer.
Ref<VxRect> VxRect::weak(Float x, Float y, Float width, Float height) {
    Ref<VxRect> rect = get(x, y, width, height);
    rect->_weak = true;
    return rect;
}

void VxRect::put() {
    // An object's own rectangle lives in the object, never in the pool.
    if (_inPool || isMember()) return;
    // Marked before it is handed over, so a second put() returns early and the pool does not
    // receive the same rectangle twice.
    _inPool = true;
    _weak = false;
    get_pool().putUnsafe(this);
}

// [SECTION] Edges and setters

Float VxRect::set_left(Float value) {
    // The width must change while x still holds the old edge. With x 10 and width 30, a left edge
    // of 15 gives width 25 and x 15, so the right edge stays at 40. A value past the right edge
    // makes the width negative.
    width -= value - x;
    x = value;
    return value;
}

// Only the size changes; a value left of x gives a negative width.
Float VxRect::set_right(Float value) {
    width = value - x;
    return value;
}

Float VxRect::set_top(Float value) {
    // As in set_left, the height is adjusted before y is overwritten, which keeps the bottom edge
    // in place.
    height -= value - y;
    y = value;
    return value;
}

Float VxRect::set_bottom(Float value) {
    height = value - y;
    return value;
}

VxRect* VxRect::setSize(Float width_, Float height_) {
    width = width_;
    height = height_;
    return this;
}

VxRect* VxRect::setPosition(Float x_, Float y_) {
    x = x_;
    y = y_;
    return this;
}

VxRect* VxRect::set(Float x_, Float y_, Float width_, Float height_) {
    x = x_;
    y = y_;
    width = width_;
    height = height_;
    return this;
}

// [SECTION] Copies

VxRect* VxRect::copyFrom(const Ref<VxRect>& rect) {
    set(rect->x, rect->y, rect->width, rect->height);
    // Released only after its four values have been copied.
    rect->putWeak();
    return this;
}

Ref<VxRect> VxRect::copyTo(const Ref<VxRect>& rect) {
    rect->set(x, y, width, height);
    rect->putWeak();
    return rect;
}

VxRect* VxRect::copyFromFlash(const platform::Rectangle& flashRect) {
    return set(flashRect.x, flashRect.y, flashRect.width, flashRect.height);
}

platform::Rectangle& VxRect::copyToFlash(platform::Rectangle& flashRect) const {
    flashRect.x = x;
    flashRect.y = y;
    flashRect.width = width;
    flashRect.height = height;
    return flashRect;
}

// [SECTION] Tests

bool VxRect::overlaps(const Ref<VxRect>& rect) {
    // Strict comparisons on both axes: spans 0..10 and 10..20 fail because 10 > 10 is false. The
    // result is stored so that the argument can be released before returning.
    bool result = rect->x + rect->width > x && x + width > rect->x && rect->y + rect->height > y &&
                  y + height > rect->y;
    rect->putWeak();
    return result;
}

bool VxRect::containsPoint(const Ref<VxPoint>& point) {
    bool result = VxMath::pointInVxRect(point->x, point->y, *this);
    point->putWeak();
    return result;
}

bool VxRect::equals(const Ref<VxRect>& rect) {
    bool result = VxMath::equal(x, rect->x) && VxMath::equal(y, rect->y) &&
                  VxMath::equal(width, rect->width) && VxMath::equal(height, rect->height);
    rect->putWeak();
    return result;
}

// [SECTION] Union, rounding and offsets

VxRect* VxRect::union_(const Ref<VxRect>& rect) {
    // Edges are compared, not sizes: (0, 0, 10, 10) with (20, 5, 5, 5) reaches right edge 25 and
    // bottom edge 10, giving (0, 0, 25, 10). A zero-sized rectangle still counts by its position.
    Float minX = std::min(x, rect->x);
    Float minY = std::min(y, rect->y);
    Float maxX = std::max(x + width, rect->x + rect->width);
    Float maxY = std::max(y + height, rect->y + rect->height);
    rect->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}

// Position and size are rounded separately, so the right edge may move by more than its own
// rounding: x 1.6 with width 2.6 ends at 4.2 before and at 3 after. ceil() and round() work the
// same way.
VxRect* VxRect::floor() {
    return set(num::floorInt(x), num::floorInt(y), num::floorInt(width), num::floorInt(height));
}

VxRect* VxRect::ceil() {
    return set(num::ceilInt(x), num::ceilInt(y), num::ceilInt(width), num::ceilInt(height));
}

VxRect* VxRect::round() {
    return set(num::roundInt(x), num::roundInt(y), num::roundInt(width), num::roundInt(height));
}

// The points may be any two opposite corners, and the size is never negative: (5, 1) and (2, 8)
// give (2, 1, 3, 7).
VxRect* VxRect::fromTwoPoints(const Ref<VxPoint>& point1, const Ref<VxPoint>& point2) {
    Float minX = std::min(point1->x, point2->x);
    Float minY = std::min(point1->y, point2->y);
    Float maxX = std::max(point1->x, point2->x);
    Float maxY = std::max(point1->y, point2->y);
    point1->putWeak();
    point2->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}

// Grows just enough to reach the point; with a non-negative size, a point already inside changes
// nothing.
VxRect* VxRect::unionWithPoint(const Ref<VxPoint>& point) {
    Float minX = std::min(x, point->x);
    Float minY = std::min(y, point->y);
    Float maxX = std::max(x + width, point->x);
    Float maxY = std::max(y + height, point->y);
    point->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}

VxRect* VxRect::offset(Float offsetX, Float offsetY) {
    x += offsetX;
    y += offsetY;
    return this;
}

// [SECTION] Rotated bounds and intersection

Ref<VxRect> VxRect::getRotatedBounds(Float angle, Ref<VxPoint> origin, Ref<VxRect> result) {
    // The default origin is weak, so the putWeak() on either return path recycles it.
    if (!origin) origin = VxPoint::weak(0, 0);
    if (!result) result = get();

    Float degrees = std::fmod(angle, 360.0);
    // Whole turns copy the values directly, which keeps them free of sine and cosine rounding.
    if (degrees == 0) {
        origin->putWeak();
        result->set(x, y, width, height);
        return result;
    }
    // fmod keeps the sign of the angle, so -90 becomes 270 and the quadrant tests below see no
    // negative values.
    if (degrees < 0) degrees += 360;

    Float radians = degrees * (std::numbers::pi / 180);
    Float c = std::cos(radians);
    Float s = std::sin(radians);

    // Edges relative to the origin, with the pivot's absolute position in bx and by. From here on
    // only locals are needed, so writing to result cannot disturb the inputs.
    Float left = -origin->x;
    Float top = -origin->y;
    Float right = width - origin->x;
    Float bottom = height - origin->y;
    Float bx = origin->x + x;
    Float by = origin->y + y;
    // Read the size first: `result` may be this rectangle.
    Float w = std::abs(c * width) + std::abs(s * height);
    Float h = std::abs(s * width) + std::abs(c * height);

    // In each quadrant one known corner gives the smallest x and another the smallest y, for a
    // non-negative size. A 4 by 2 rectangle at (0, 0) turned 90 degrees about its corner takes x
    // from right and bottom (-2) and y from left and bottom (0), giving about (-2, 0, 2, 4).
    if (degrees < 90) {
        result->x = bx + c * left - s * bottom;
        result->y = by + s * left + c * top;
    } else if (degrees < 180) {
        result->x = bx + c * right - s * bottom;
        result->y = by + s * left + c * bottom;
    } else if (degrees < 270) {
        result->x = bx + c * right - s * top;
        result->y = by + s * right + c * bottom;
    } else {
        result->x = bx + c * left - s * top;
        result->y = by + s * right + c * top;
    }
    result->width = w;
    result->height = h;
    origin->putWeak();
    return result;
}

Ref<VxRect> VxRect::intersection(const Ref<VxRect>& rect, Ref<VxRect> result) {
    // A new result starts as (0, 0, 0, 0), so a miss returns an empty rectangle.
    if (!result) result = get();

    Float x0 = std::max(rect->x, x);
    Float x1 = std::min(rect->x + rect->width, x + width);
    if (x0 >= x1) {
        rect->putWeak();
        return result;
    }
    Float y0 = std::max(rect->y, y);
    Float y1 = std::min(rect->y + rect->height, y + height);
    if (y0 >= y1) {
        rect->putWeak();
        return result;
    }
    rect->putWeak();
    // For (0, 0, 10, 10) and (6, 4, 10, 10) the shared spans are 6..10 and 4..10, giving (6, 4, 4,
    // 6).
    result->set(x0, y0, x1 - x0, y1 - y0);
    return result;
}

String VxRect::toString() const {
    return VxStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y),
                                         LabelValuePair::weak("w", width),
                                         LabelValuePair::weak("h", height)});
}

}  // namespace vexel
