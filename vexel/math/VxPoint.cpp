/*
 * Hands out 2D points from a shared pool, changes them in place and takes them back. get() clears
 * the in-pool mark that put() sets; weak() adds a mark that makes the first consuming operation
 * return the point, so callers must not use a weak point after passing it on. Arithmetic writes
 * through the virtual setters, which lets VxCallbackPoint store a value and then run its
 * callbacks. Operations that consume another point finish reading it before releasing it, because
 * a released point may be handed out again.
 */
#include "vexel/math/VxPoint.h"

#include <cmath>
#include <numbers>

#include "vexel/math/VxMath.h"
#include "vexel/math/VxRect.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

// [SECTION] Pool

VxPool<VxPoint>& VxPoint::get_pool() {
    // Lives for the whole run, so points may still be put back while the process exits.
    static VxPool<VxPoint>* pool = new VxPool<VxPoint>();
    return *pool;
}

Ref<VxPoint> VxPoint::get(Float x, Float y) {
    Ref<VxPoint> point = get_pool().get();
    point->set(x, y);
    point->_inPool = false;
    return point;
}

Ref<VxPoint> VxPoint::weak(Float x, Float y) {
    Ref<VxPoint> point = get(x, y);
    point->_weak = true;
    return point;
}

// During construction the virtual calls reach VxPoint's own setters, so a subclass hears nothing
// of the starting values.
VxPoint::VxPoint(Float x_, Float y_) { set(x_, y_); }

void VxPoint::put() {
    // An object's own point lives in the object, never in the pool.
    if (_inPool || isMember()) return;
    // Both marks change before the hand-over: a second put() returns early, and the next get()
    // starts with an ordinary point instead of a weak one.
    _inPool = true;
    _weak = false;
    get_pool().putUnsafe(this);
}

// [SECTION] Coordinates and arithmetic

VxPoint* VxPoint::set(Float x_, Float y_) {
    set_x(x_);
    set_y(y_);
    return this;
}

Float VxPoint::set_x(Float value) { return x = value; }
Float VxPoint::set_y(Float value) { return y = value; }

// The coordinates are set one after the other, so a VxCallbackPoint runs its X and then its Y
// callback here, but not the one for set().
VxPoint* VxPoint::add(Float dx, Float dy) {
    set_x(x + dx);
    set_y(y + dy);
    return this;
}

VxPoint* VxPoint::addPoint(const Ref<VxPoint>& point) {
    addPointWeak(point);
    point->putWeak();
    return this;
}

VxPoint* VxPoint::addPointWeak(const Ref<VxPoint>& point) {
    set_x(x + point->x);
    set_y(y + point->y);
    return this;
}

VxPoint* VxPoint::subtract(Float dx, Float dy) {
    set_x(x - dx);
    set_y(y - dy);
    return this;
}

VxPoint* VxPoint::subtractPoint(const Ref<VxPoint>& point) {
    subtractPointWeak(point);
    point->putWeak();
    return this;
}

VxPoint* VxPoint::subtractPointWeak(const Ref<VxPoint>& point) {
    set_x(x - point->x);
    set_y(y - point->y);
    return this;
}

VxPoint* VxPoint::scale(Float factor) {
    set_x(x * factor);
    set_y(y * factor);
    return this;
}

// [SECTION] Copies

VxPoint* VxPoint::copyFrom(const Ref<VxPoint>& point) {
    set(point->x, point->y);
    point->putWeak();
    return this;
}

Ref<VxPoint> VxPoint::copyTo(Ref<VxPoint> point) {
    if (!point) point = get();
    point->set(x, y);
    return point;
}

VxPoint* VxPoint::copyFromFlash(const platform::Point& flashPoint) { return set(flashPoint.x, flashPoint.y); }

platform::Point& VxPoint::copyToFlash(platform::Point& flashPoint) const {
    flashPoint.x = x;
    flashPoint.y = y;
    return flashPoint;
}

platform::Point& VxPoint::addToFlash(platform::Point& flashPoint) const {
    flashPoint.x += x;
    flashPoint.y += y;
    return flashPoint;
}

platform::Point& VxPoint::subtractFromFlash(platform::Point& flashPoint) const {
    flashPoint.x -= x;
    flashPoint.y -= y;
    return flashPoint;
}

// [SECTION] Tests and geometry

bool VxPoint::inCoords(Float rectX, Float rectY, Float rectWidth, Float rectHeight) const {
    return VxMath::pointInCoordinates(x, y, rectX, rectY, rectWidth, rectHeight);
}

bool VxPoint::inRect(const Ref<VxRect>& rect) const { return VxMath::pointInVxRect(x, y, rect); }

Float VxPoint::distanceTo(const Ref<VxPoint>& point) {
    Float dx = x - point->x;
    Float dy = y - point->y;
    point->putWeak();
    return std::sqrt(dx * dx + dy * dy);
}

VxPoint* VxPoint::floor() {
    set_x(num::floorInt(x));
    set_y(num::floorInt(y));
    return this;
}

VxPoint* VxPoint::ceil() {
    set_x(num::ceilInt(x));
    set_y(num::ceilInt(y));
    return this;
}

VxPoint* VxPoint::round() {
    set_x(num::roundInt(x));
    set_y(num::roundInt(y));
    return this;
}

VxPoint* VxPoint::rotate(const Ref<VxPoint>& pivot, Float angle) {
    Float radians = angle * (std::numbers::pi / 180);
    Float s = VxMath::fastSin(radians);
    Float c = VxMath::fastCos(radians);
    Float dx = x - pivot->x;
    Float dy = y - pivot->y;
    // The offsets are taken before this write, since the new y still needs the old x.
    set_x(c * dx - s * dy + pivot->x);
    set_y(c * dy + s * dx + pivot->y);
    pivot->putWeak();
    return this;
}

Float VxPoint::angleBetween(const Ref<VxPoint>& point) {
    Float dx = point->x - x;
    Float dy = point->y - y;
    Float result = 0;
    // Equal positions skip this and give 0, which also keeps the divisors below from being zero.
    if (dx != 0 || dy != 0) {
        constexpr Float c1 = std::numbers::pi / 4;
        constexpr Float c2 = 3 * c1;
        Float ay = std::abs(dy);
        Float a;
        if (dx >= 0) {
            // r runs from 1 (level) to -1 (vertical) and stands in for the arctangent: offset (1,
            // 1) gives r = 0, so a is 45 degrees.
            Float r = (dx - ay) / (dx + ay);
            a = c1 - c1 * r;
        } else {
            Float r = (dx + ay) / (ay - dx);
            a = c2 - c1 * r;
        }
        if (dy < 0) a = -a;
        Float d = a * (180 / std::numbers::pi);
        // Moves the zero from right to straight up and keeps the range: right 0 becomes 90, down
        // 90 becomes 180, left 180 becomes -90.
        result = d > 90 ? d - 270 : d + 90;
    }
    point->putWeak();
    return result;
}

bool VxPoint::equals(const Ref<VxPoint>& point) {
    bool result = VxMath::equal(x, point->x) && VxMath::equal(y, point->y);
    point->putWeak();
    return result;
}

VxPoint* VxPoint::transform(const platform::Matrix& matrix) {
    // Both sums are worked out from the old x and y before set() stores either.
    return set(x * matrix.a + y * matrix.c + matrix.tx, x * matrix.b + y * matrix.d + matrix.ty);
}

String VxPoint::toString() const {
    return VxStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
}

// [SECTION] VxCallbackPoint

VxCallbackPoint::VxCallbackPoint(Callback setXCallback, Callback setYCallback, Callback setXYCallback)
    : _setXCallback(std::move(setXCallback)),
      _setYCallback(std::move(setYCallback)),
      _setXYCallback(std::move(setXYCallback)) {
    // Without an X callback nothing is filled in, so a lone Y callback hears only of y.
    if (_setXCallback) {
        if (!_setYCallback) _setYCallback = _setXCallback;
        if (!_setXYCallback) _setXYCallback = _setXCallback;
    }
}

VxPoint* VxCallbackPoint::set(Float x_, Float y_) {
    // The base set() goes through set_x and set_y, so their callbacks run first: with one callback
    // for all, set(3, 4) calls it three times, the first time with y still old.
    VxPoint::set(x_, y_);
    if (_setXYCallback) _setXYCallback(*this);
    return this;
}

void VxCallbackPoint::destroy() {
    VxPoint::destroy();
    // Later changes still store their values but tell nobody.
    _setXCallback = nullptr;
    _setYCallback = nullptr;
    _setXYCallback = nullptr;
}

Float VxCallbackPoint::set_x(Float value) {
    x = value;
    if (_setXCallback) _setXCallback(*this);
    return value;
}

Float VxCallbackPoint::set_y(Float value) {
    y = value;
    if (_setYCallback) _setYCallback(*this);
    return value;
}

}  // namespace vexel
