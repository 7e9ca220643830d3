/*
 * Vector arithmetic on the point held in _point. In-place operations write through that point and
 * return *this for chaining, while the others fill a caller's result point or take one from the
 * pool. Most operations release a weak argument once they have read it; the ones with Weak in
 * their name leave it alone, so that larger operations can go on reading it. A few methods share
 * static scratch points, whose contents last only until the next method that uses them.
 */
#include "vexel/math/VxVector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vexel {

namespace {

// Marks an undefined ratio or a missing intersection; isValid() is false for a point that holds
// it.
constexpr Float kNaN = std::numeric_limits<Float>::quiet_NaN();
constexpr Float kToRad = std::numbers::pi / 180;
constexpr Float kToDeg = 180 / std::numbers::pi;

// A null result asks for a pooled point; otherwise the caller's own point is filled and returned.
Ref<VxPoint> orNew(Ref<VxPoint> result) { return result ? result : VxPoint::get(); }

}  // namespace

// Scratch point shared by all vectors and never freed. bounceWithFriction, dotProdWithNormalizing,
// ratioOf and findIntersectionInBounds overwrite it, so do not keep a value here across a call to
// any of them.
const Ref<VxPoint>& VxVector::_vector1() {
    static const Ref<VxPoint>* v = new Ref<VxPoint>(makeRef<VxPoint>());
    return *v;
}
const Ref<VxPoint>& VxVector::_vector2() {
    static const Ref<VxPoint>* v = new Ref<VxPoint>(makeRef<VxPoint>());
    return *v;
}
// Separate from the other two because bounceWithFriction needs the tangent and both projections at
// the same time.
const Ref<VxPoint>& VxVector::_vector3() {
    static const Ref<VxPoint>* v = new Ref<VxPoint>(makeRef<VxPoint>());
    return *v;
}

// [SECTION] Properties

Float VxVector::get_dx() const { return isZero() ? 0 : _point->x / get_length(); }
// A vector that counts as zero gives 0 instead of dividing by its length. For (3, 4) the result is
// 4 / 5 = 0.8.
Float VxVector::get_dy() const { return isZero() ? 0 : _point->y / get_length(); }
Float VxVector::get_length() const { return std::sqrt(get_lengthSquared()); }
Float VxVector::get_lengthSquared() const { return _point->x * _point->x + _point->y * _point->y; }

// Keeps the direction and replaces the length: (3, 4) set to 10 becomes (6, 8). A zero vector has
// no direction and stays as it is, though the requested value is still returned.
Float VxVector::set_length(Float value) {
    if (!isZero()) {
        // The angle is read before either write, since changing x alone would change it.
        Float a = get_radians();
        _point->set_x(value * std::cos(a));
        _point->set_y(value * std::sin(a));
    }
    return value;
}

Float VxVector::get_degrees() const { return get_radians() * kToDeg; }

Float VxVector::set_degrees(Float value) {
    Float r = value * kToRad;
    // The length must be read before x is overwritten. A vector of length 0 stays at zero, so
    // get_degrees() then reports 0 whatever angle was set.
    Float l = get_length();
    _point->set_x(l * std::cos(r));
    _point->set_y(l * std::sin(r));
    return value;
}

// Ranges from -pi to pi, with 0 for a zero vector.
Float VxVector::get_radians() const { return isZero() ? 0 : std::atan2(_point->y, _point->x); }

Float VxVector::set_radians(Float value) {
    Float l = get_length();
    _point->set_x(l * std::cos(value));
    _point->set_y(l * std::sin(value));
    return value;
}

// [SECTION] Copies

VxVector VxVector::clone(Ref<VxPoint> result) const {
    result = orNew(std::move(result));
    result->set(_point->x, _point->y);
    return result;
}

VxVector& VxVector::copyFrom(const Ref<VxPoint>& vector) {
    _point->copyFrom(vector);
    return *this;
}

VxVector& VxVector::copyFromFlash(const platform::Point& flashPoint) {
    _point->copyFromFlash(flashPoint);
    return *this;
}

// [SECTION] In-place arithmetic

VxVector& VxVector::set(Float x, Float y) {
    _point->set(x, y);
    return *this;
}

// From set to transform, the work is left to the VxPoint. No putWeak() happens at this level, even
// for the operations that take a point.
VxVector& VxVector::add(Float x, Float y) {
    _point->add(x, y);
    return *this;
}

VxVector& VxVector::addPoint(const Ref<VxPoint>& vector) {
    _point->addPoint(vector);
    return *this;
}

VxVector& VxVector::subtract(Float x, Float y) {
    _point->subtract(x, y);
    return *this;
}

VxVector& VxVector::subtractPoint(const Ref<VxPoint>& vector) {
    _point->subtractPoint(vector);
    return *this;
}

VxVector& VxVector::scale(Float factor) {
    _point->scale(factor);
    return *this;
}

VxVector& VxVector::floor() {
    _point->floor();
    return *this;
}

VxVector& VxVector::ceil() {
    _point->ceil();
    return *this;
}

VxVector& VxVector::round() {
    _point->round();
    return *this;
}

VxVector& VxVector::rotate(const Ref<VxPoint>& pivot, Float angle) {
    _point->rotate(pivot, angle);
    return *this;
}

VxVector& VxVector::transform(const platform::Matrix& matrix) {
    _point->transform(matrix);
    return *this;
}

VxVector& VxVector::zero() {
    _point->set_y(0);
    _point->set_x(0);
    return *this;
}

// (3, 4) becomes (0.6, 0.8). A zero vector is left unchanged, so the result is not certain to have
// length 1.
VxVector& VxVector::normalize() {
    if (!isZero()) scale(1 / get_length());
    return *this;
}

VxVector& VxVector::negate() {
    _point->set_x(_point->x * -1);
    _point->set_y(_point->y * -1);
    return *this;
}

// Shortens only: (3, 4) limited to 2.5 becomes (1.5, 2), while a shorter vector is given its own
// length again and may change by rounding.
VxVector& VxVector::truncate(Float maxLength) {
    set_length(std::min(maxLength, get_length()));
    return *this;
}

VxVector& VxVector::rotateByRadians(Float angleRadians) {
    Float s = std::sin(angleRadians);
    Float c = std::cos(angleRadians);
    // Both components are copied first, because the y formula needs the x from before the write.
    Float x = _point->x, y = _point->y;
    _point->set_x(x * c - y * s);
    _point->set_y(x * s + y * c);
    return *this;
}

VxVector& VxVector::rotateByDegrees(Float angleDegrees) { return rotateByRadians(angleDegrees * kToRad); }

// The same rotation as rotateByRadians for callers that already have the sine and cosine, in that
// order. Sine 1 and cosine 0 turn (1, 0) into (0, 1).
VxVector& VxVector::rotateWithTrig(Float sine, Float cosine) {
    Float x = _point->x, y = _point->y;
    _point->set_x(cosine * x - sine * y);
    _point->set_y(cosine * y + sine * x);
    return *this;
}

// Replaces both components; the old values play no part. Magnitude 10 at a quarter turn gives
// about (0, 10).
VxVector& VxVector::setPolarRadians(Float magnitude, Float angleRadians) {
    _point->set_x(std::cos(angleRadians) * magnitude);
    _point->set_y(std::sin(angleRadians) * magnitude);
    return *this;
}

VxVector& VxVector::setPolarDegrees(Float magnitude, Float angleDegrees) {
    return setPolarRadians(magnitude, angleDegrees * kToRad);
}

VxVector& VxVector::bounce(const Ref<VxPoint>& normal, Float bounceCoeff) {
    // Expects a normal of length 1. Taking the normal part away 1 + bounceCoeff times cancels it
    // and adds it back reversed: (3, -4) on normal (0, 1) with 0.5 has dot product -4, so d is -6
    // and the result is (3, 2). d is computed before the writes, which would change the dot
    // product.
    Float d = (_point->x * normal->x + _point->y * normal->y) * (1 + bounceCoeff);
    _point->set_x(_point->x - normal->x * d);
    _point->set_y(_point->y - d * normal->y);
    normal->putWeak();
    return *this;
}

// Splits the vector into parts along the surface and along a unit normal, reverses the normal part
// scaled by bounceCoeff and multiplies the other by friction, so 1 keeps all sliding and 0 stops
// it. (3, -4) on normal (0, 1) with 0.5 and 0.9 splits into (3, 0) and (0, -4) and becomes (2.7,
// 2).
VxVector& VxVector::bounceWithFriction(const Ref<VxPoint>& normal, Float bounceCoeff, Float friction) {
    VxVector tangent = VxVector(normal).rightNormal(_vector3());
    VxVector tangentPart = projectToNormalizedWeak(tangent, _vector1());
    VxVector normalPart = projectToNormalizedWeak(normal, _vector2());
    // Both projections must be finished before this write, since they read _point.
    _point->set_x(-normalPart->x * bounceCoeff + tangentPart->x * friction);
    _point->set_y(-normalPart->y * bounceCoeff + tangentPart->y * friction);
    normal->putWeak();
    return *this;
}

// [SECTION] New vectors

VxVector VxVector::scaleNew(Float factor) const { return clone().scale(factor); }
// Like the other New operations, works on a clone, so this vector keeps its values.
VxVector VxVector::addNew(const Ref<VxPoint>& vector) const { return clone().addPoint(vector); }
VxVector VxVector::subtractNew(const Ref<VxPoint>& vector) const { return clone().subtractPoint(vector); }
VxVector VxVector::negateNew() const { return clone().negate(); }

// A quarter turn that maps (x, y) to (-y, x): (3, 4) gives (-4, 3). leftNormal gives the opposite,
// (4, -3).
VxVector VxVector::rightNormal(Ref<VxPoint> result) const {
    result = orNew(std::move(result));
    result->set(-_point->y, _point->x);
    return result;
}

VxVector VxVector::leftNormal(Ref<VxPoint> result) const {
    result = orNew(std::move(result));
    result->set(_point->y, -_point->x);
    return result;
}

VxVector VxVector::projectTo(const Ref<VxPoint>& vector, Ref<VxPoint> result) const {
    Float d = dotProductWeak(vector);
    // Dividing by the squared length lets vector have any length except zero: (3, 4) onto (2, 0)
    // has d 6 and l 4, giving (3, 0).
    Float l = vector->x * vector->x + vector->y * vector->y;
    result = orNew(std::move(result));
    result->set(vector->x * d / l, vector->y * d / l);
    vector->putWeak();
    return result;
}

// Skips the division of projectTo, so it is a true projection only when vector has length 1.
VxVector VxVector::projectToNormalized(const Ref<VxPoint>& vector, Ref<VxPoint> result) const {
    VxVector projected = projectToNormalizedWeak(vector, std::move(result));
    vector->putWeak();
    return projected;
}

// Does not release vector, which lets bounceWithFriction use the normal for its tangent and its
// projection before putting it back.
VxVector VxVector::projectToNormalizedWeak(const Ref<VxPoint>& vector, Ref<VxPoint> result) const {
    Float d = dotProductWeak(vector);
    result = orNew(std::move(result));
    result->set(vector->x * d, vector->y * d);
    return result;
}

// [SECTION] Scalars and tests

Float VxVector::dotProduct(const Ref<VxPoint>& vector) const {
    Float d = dotProductWeak(vector);
    vector->putWeak();
    return d;
}

Float VxVector::dotProductWeak(const Ref<VxPoint>& vector) const {
    return _point->x * vector->x + _point->y * vector->y;
}

Float VxVector::dotProdWithNormalizing(const Ref<VxPoint>& vector) const {
    // Normalises a copy in the scratch point, so the caller's vector is not changed and can be
    // released before the dot product. The result is this vector's extent along that direction:
    // (3, 4) with (2, 0) gives 3.
    VxVector normalized = VxVector(vector).clone(_vector1()).normalize();
    vector->putWeak();
    return dotProductWeak(normalized);
}

Float VxVector::perpProduct(const Ref<VxPoint>& vector) const {
    Float p = perpProductWeak(vector);
    vector->putWeak();
    return p;
}

// The negative of crossProductLengthWeak: for (1, 0) and (0, 1) this gives -1 and the other gives
// 1.
Float VxVector::perpProductWeak(const Ref<VxPoint>& vector) const {
    return _point->y * vector->x - _point->x * vector->y;
}

Float VxVector::crossProductLength(const Ref<VxPoint>& vector) const {
    Float c = crossProductLengthWeak(vector);
    vector->putWeak();
    return c;
}

// Signed despite the name: swapping the two vectors flips the sign.
Float VxVector::crossProductLengthWeak(const Ref<VxPoint>& vector) const {
    return _point->x * vector->y - _point->y * vector->x;
}

// The angle comes from the arc cosine, so it lies within 0..pi and does not tell the side: from
// (1, 0), both (0, 1) and (0, -1) give pi / 2.
Float VxVector::radiansBetween(const Ref<VxPoint>& vector) const {
    Float r = std::acos(dotProductWeak(vector) / (get_length() * VxVector(vector).get_length()));
    vector->putWeak();
    return r;
}

Float VxVector::degreesBetween(const Ref<VxPoint>& vector) const { return radiansBetween(vector) * kToDeg; }

// Releases vector through distSquared, so it must not be put back again here.
Float VxVector::dist(const Ref<VxPoint>& vector) const { return std::sqrt(distSquared(vector)); }

Float VxVector::distSquared(const Ref<VxPoint>& vector) const {
    Float dx = vector->x - _point->x;
    Float dy = vector->y - _point->y;
    vector->putWeak();
    return dx * dx + dy * dy;
}

// Tells on which side of the line through pointA and pointB this position lies, with 0 on the
// line. For (0, 0) with pointA (1, 0) and pointB (0, 1), d is 1 and so is the result; swapping the
// points gives -1.
Int VxVector::sign(const Ref<VxPoint>& pointA, const Ref<VxPoint>& pointB) const {
    Float x = _point->x, y = _point->y;
    Float d = (pointA->x - x) * (pointB->y - y) - (pointA->y - y) * (pointB->x - x);
    pointA->putWeak();
    pointB->putWeak();
    // Handled first, since the division below would be 0 / 0. The floor then turns 1.5 into 1 and
    // -0.5 into -1.
    if (d == 0) return 0;
    return num::floorInt(d / std::abs(d) + 0.5);
}

// True when the directions are nearly parallel or either one is nearly zero. It guards the
// divisions in ratioOf and findIntersectionInBounds, whose divisor is the cross product tested
// here, up to sign.
bool VxVector::degenerateWith(const VxPoint& otherDirection) const {
    const VxPoint& p = *_point;
    return std::abs(p.x * otherDirection.y - p.y * otherDirection.x) < EPSILON_SQUARED ||
           get_lengthSquared() < EPSILON_SQUARED ||
           otherDirection.x * otherDirection.x + otherDirection.y * otherDirection.y < EPSILON_SQUARED;
}

// Finds t such that start + this × t lies on the other line. From (0, 0) along (4, 0), against a
// line from (1, -1) along (0, 2), it computes -2 / -8 = 0.25, which is the point (1, 0).
// Overwrites _vector1 and releases nothing.
Float VxVector::ratioOf(const VxPoint& start, const VxPoint& otherStart,
                        const VxPoint& otherDirection) const {
    if (degenerateWith(otherDirection)) return kNaN;
    VxPoint& v = *_vector1();
    v.set(otherStart.x - start.x, otherStart.y - start.y);
    return (otherDirection.x * v.y - otherDirection.y * v.x) /
           (otherDirection.x * _point->y - otherDirection.y * _point->x);
}

Float VxVector::ratio(const Ref<VxPoint>& start, const Ref<VxPoint>& otherStart,
                      const Ref<VxPoint>& otherDirection) const {
    Float t = ratioOf(*start, *otherStart, *otherDirection);
    start->putWeak();
    otherStart->putWeak();
    otherDirection->putWeak();
    return t;
}

Float VxVector::ratioWeak(const Ref<VxPoint>& start, const Ref<VxPoint>& otherStart,
                          const Ref<VxPoint>& otherDirection) const {
    return ratioOf(*start, *otherStart, *otherDirection);
}

// Treats both lines as endless, so t may be negative or above 1. Parallel lines give a point of
// two NaN values.
VxVector VxVector::findIntersection(const Ref<VxPoint>& start, const Ref<VxPoint>& otherStart,
                                    const Ref<VxPoint>& otherDirection, Ref<VxPoint> result) const {
    Float t = ratioOf(*start, *otherStart, *otherDirection);
    result = orNew(std::move(result));
    if (std::isnan(t))
        result->set(kNaN, kNaN);
    else
        result->set(start->x + _point->x * t, start->y + _point->y * t);
    start->putWeak();
    otherStart->putWeak();
    otherDirection->putWeak();
    return result;
}

VxVector VxVector::findIntersectionInBounds(const Ref<VxPoint>& start, const Ref<VxPoint>& otherStart,
                                            const Ref<VxPoint>& otherDirection, Ref<VxPoint> result) const {
    result = orNew(std::move(result));
    Float t1 = ratioOf(*start, *otherStart, *otherDirection);
    Float t2 = kNaN;
    if (!degenerateWith(*otherDirection)) {
        // The scratch point can be reused because t1 is already a plain number. t2 is the matching
        // position along the other direction; in the example at ratioOf it is 4 / 8 = 0.5.
        VxPoint& v = *_vector1();
        v.set(start->x - otherStart->x, start->y - otherStart->y);
        t2 = (_point->x * v.y - _point->y * v.x) /
             (_point->x * otherDirection->y - _point->y * otherDirection->x);
    }
    // Both positions must lie above 0 and at most 1: a crossing at the end of a segment counts,
    // one at its start does not.
    if (!std::isnan(t1) && !std::isnan(t2) && t1 > 0 && t1 <= 1 && t2 > 0 && t2 <= 1)
        result->set(start->x + _point->x * t1, start->y + _point->y * t1);
    else
        result->set(kNaN, kNaN);
    start->putWeak();
    otherStart->putWeak();
    otherDirection->putWeak();
    return result;
}

// Tests each component against the tolerance, not the length. The divisions by length in this
// class's properties and in normalize() rely on it.
bool VxVector::isZero() const { return std::abs(_point->x) < EPSILON && std::abs(_point->y) < EPSILON; }

// Compares the squared length, which avoids a square root.
bool VxVector::isNormalized() const { return std::abs(get_lengthSquared() - 1) < EPSILON_SQUARED; }

bool VxVector::isValid() const { return std::isfinite(_point->x) && std::isfinite(_point->y); }

bool VxVector::isParallel(const Ref<VxPoint>& vector) const {
    bool parallel = isParallelWeak(vector);
    vector->putWeak();
    return parallel;
}

// A cross product near zero also covers opposite directions and zero vectors. The tolerance is not
// scaled by length, so very short vectors pass easily.
bool VxVector::isParallelWeak(const Ref<VxPoint>& vector) const {
    return std::abs(_point->x * vector->y - _point->y * vector->x) < EPSILON_SQUARED;
}

bool VxVector::isPerpendicular(const Ref<VxPoint>& vector) const {
    // Computed before the release below. A zero vector counts as perpendicular to any finite
    // vector.
    bool perpendicular = std::abs(_point->x * vector->x + _point->y * vector->y) < EPSILON_SQUARED;
    vector->putWeak();
    return perpendicular;
}

}  // namespace vexel
