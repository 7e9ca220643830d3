#pragma once

#include <type_traits>
#include <utility>

#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "vexel/VxTypes.h"
#include "vexel/math/VxPoint.h"

namespace vexel {

// The vector operations of a VxPoint. A VxVector holds the very point it views (no
// storage of its own) and shares the point pool; every write goes through the point's
// set_x / set_y, so a VxCallbackPoint seen as a vector still reports its changes.
//
// Operations that return "this" change the point in place and return the view; "new"
// results come from the point pool; a null `result` is taken from the pool too. Weak
// arguments are put back after reading unless the name ends in "Weak". The point viewed
// is never put back.
//
// Trigonometry uses the library functions, except rotate() (the point's fast rotation).
class VxVector {
public:
    static constexpr Float EPSILON = 0.0000001;
    static constexpr Float EPSILON_SQUARED = EPSILON * EPSILON;

    VxVector(Ref<VxPoint> point) : _point(std::move(point)) {}
    template <class P>
    requires std::is_base_of_v<VxPoint, P> VxVector(const Ref<P>& point) : _point(point) {}
    VxVector(VxPoint* point) : _point(point) {}

    // A new point outside the pool.
    static VxVector _new(Float x = 0, Float y = 0) { return makeRef<VxPoint>(x, y); }
    static VxVector get(Float x = 0, Float y = 0) { return VxPoint::get(x, y); }
    static VxVector weak(Float x = 0, Float y = 0) { return VxPoint::weak(x, y); }
    static VxPool<VxPoint>& get_pool() { return VxPoint::get_pool(); }

    // The point viewed.
    const Ref<VxPoint>& point() const { return _point; }
    operator const Ref<VxPoint>&() const { return _point; }
    VxPoint* operator->() const { return _point.get(); }

    // [SECTION] Properties
    Float get_x() const { return _point->x; }
    Float set_x(Float value) { return _point->set_x(value); }
    Float get_y() const { return _point->y; }
    Float set_y(Float value) { return _point->set_y(value); }
    Float get_dx() const;
    Float get_dy() const;
    Float get_length() const;
    Float set_length(Float value);
    Float get_lengthSquared() const;
    Float get_degrees() const;
    Float set_degrees(Float value);
    Float get_radians() const;
    Float set_radians(Float value);
    // Right normal (-y, x) and left normal (y, -x).
    Float get_rx() const { return -_point->y; }
    Float get_ry() const { return _point->x; }
    Float get_lx() const { return _point->y; }
    Float get_ly() const { return -_point->x; }

    // [SECTION] Copies
    VxVector clone(Ref<VxPoint> result = nullptr) const;
    VxVector& copyFrom(const Ref<VxPoint>& vector);
    VxVector& copyFromFlash(const platform::Point& flashPoint);

    // [SECTION] In-place arithmetic
    VxVector& set(Float x = 0, Float y = 0);
    VxVector& add(Float x, Float y);
    VxVector& addPoint(const Ref<VxPoint>& vector);
    VxVector& subtract(Float x, Float y);
    VxVector& subtractPoint(const Ref<VxPoint>& vector);
    VxVector& scale(Float factor);
    VxVector& floor();
    VxVector& ceil();
    VxVector& round();
    VxVector& rotate(const Ref<VxPoint>& pivot, Float angle);
    VxVector& transform(const platform::Matrix& matrix);
    VxVector& zero();
    VxVector& normalize();
    VxVector& negate();
    VxVector& truncate(Float maxLength);
    VxVector& rotateByRadians(Float angleRadians);
    VxVector& rotateByDegrees(Float angleDegrees);
    VxVector& rotateWithTrig(Float sine, Float cosine);
    VxVector& setPolarRadians(Float magnitude, Float angleRadians);
    VxVector& setPolarDegrees(Float magnitude, Float angleDegrees);
    // Reflection off a surface with the unit normal `normal`: 1 mirrors, 0 removes the
    // normal component.
    VxVector& bounce(const Ref<VxPoint>& normal, Float bounceCoeff = 1);
    // As bounce, keeping `friction` of the tangential part (0 drops it, 1 keeps it whole).
    VxVector& bounceWithFriction(const Ref<VxPoint>& normal, Float bounceCoeff = 1, Float friction = 0);

    // [SECTION] New vectors
    VxVector scaleNew(Float factor) const;
    VxVector addNew(const Ref<VxPoint>& vector) const;
    VxVector subtractNew(const Ref<VxPoint>& vector) const;
    VxVector negateNew() const;
    VxVector rightNormal(Ref<VxPoint> result = nullptr) const;
    VxVector leftNormal(Ref<VxPoint> result = nullptr) const;
    VxVector projectTo(const Ref<VxPoint>& vector, Ref<VxPoint> result = nullptr) const;
    // `vector` is expected to be of length 1.
    VxVector projectToNormalized(const Ref<VxPoint>& vector, Ref<VxPoint> result = nullptr) const;
    VxVector projectToNormalizedWeak(const Ref<VxPoint>& vector, Ref<VxPoint> result = nullptr) const;

    // [SECTION] Scalars and tests
    Float dotProduct(const Ref<VxPoint>& vector) const;
    Float dotProductWeak(const Ref<VxPoint>& vector) const;
    // The dot product with `vector` normalised (a zero `vector` as it is).
    Float dotProdWithNormalizing(const Ref<VxPoint>& vector) const;
    Float perpProduct(const Ref<VxPoint>& vector) const;
    Float perpProductWeak(const Ref<VxPoint>& vector) const;
    Float crossProductLength(const Ref<VxPoint>& vector) const;
    Float crossProductLengthWeak(const Ref<VxPoint>& vector) const;
    // Not clamped: NaN with a zero vector.
    Float radiansBetween(const Ref<VxPoint>& vector) const;
    Float degreesBetween(const Ref<VxPoint>& vector) const;
    Float dist(const Ref<VxPoint>& vector) const;
    Float distSquared(const Ref<VxPoint>& vector) const;
    // The side of the turn from this point through pointA to pointB: 1, -1, or 0 on a line.
    Int sign(const Ref<VxPoint>& pointA, const Ref<VxPoint>& pointB) const;
    // The crossing of the line through `start` along this vector with the line through
    // `otherStart` along `otherDirection`, as start + t × this vector; NaN when parallel
    // or either direction is zero.
    Float ratio(const Ref<VxPoint>& start, const Ref<VxPoint>& otherStart,
                const Ref<VxPoint>& otherDirection) const;
    Float ratioWeak(const Ref<VxPoint>& start, const Ref<VxPoint>& otherStart,
                    const Ref<VxPoint>& otherDirection) const;
    // The crossing point of those lines, (NaN, NaN) when there is none.
    VxVector findIntersection(const Ref<VxPoint>& start, const Ref<VxPoint>& otherStart,
                              const Ref<VxPoint>& otherDirection, Ref<VxPoint> result = nullptr) const;
    // The crossing of the two segments; one exactly at either segment's start does not
    // count, one at either end does.
    VxVector findIntersectionInBounds(const Ref<VxPoint>& start, const Ref<VxPoint>& otherStart,
                                      const Ref<VxPoint>& otherDirection,
                                      Ref<VxPoint> result = nullptr) const;
    bool isZero() const;
    bool isNormalized() const;
    bool isValid() const;
    bool isParallel(const Ref<VxPoint>& vector) const;
    bool isParallelWeak(const Ref<VxPoint>& vector) const;
    bool isPerpendicular(const Ref<VxPoint>& vector) const;

private:
    // Scratch points of the intersection, normalising dot product and friction bounce.
    // Outside the pool; overwritten by every such call.
    static const Ref<VxPoint>& _vector1();
    static const Ref<VxPoint>& _vector2();
    static const Ref<VxPoint>& _vector3();

    Float ratioOf(const VxPoint& start, const VxPoint& otherStart, const VxPoint& otherDirection) const;
    bool degenerateWith(const VxPoint& otherDirection) const;

    Ref<VxPoint> _point;
};

}  // namespace vexel
