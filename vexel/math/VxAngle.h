#pragma once

#include <cmath>
#include <numbers>

#include "vexel/VxTypes.h"
#include "vexel/math/VxMemberAccess.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/VxDirectionFlags.h"

namespace vexel {

// Angle helpers. Angles follow the screen: 0 points right and positive angles turn
// clockwise (90 degrees points down). Results are in radians unless asDegrees is set.
// Sprite and object arguments are templates over anything with the members read (see
// VxMemberAccess.h); a sprite's centre is its position plus its origin.
class VxAngle {
public:
    static Float get_TO_DEG() { return 180 / std::numbers::pi; }
    static Float get_TO_RAD() { return std::numbers::pi / 180; }

    static Float asDegrees(Float radians) { return radians * get_TO_DEG(); }
    static Float asRadians(Float degrees) { return degrees * get_TO_RAD(); }

    // Degrees into -180..180 (both ends kept as they are).
    static Float wrapAngle(Float angle);

    template <class A, class B>
    static Float angleBetween(const A& spriteA, const B& spriteB, Bool asDegrees = false) {
        return angleTo(member::centreX(spriteA), member::centreY(spriteA), member::centreX(spriteB),
                       member::centreY(spriteB), asDegrees);
    }
    // A weak target goes back to its pool.
    template <class S>
    static Float angleBetweenPoint(const S& sprite, const Ref<VxPoint>& target, Bool asDegrees = false) {
        Float angle =
            angleTo(member::centreX(sprite), member::centreY(sprite), target->x, target->y, asDegrees);
        target->putWeak();
        return angle;
    }
    // From the object's screen position to the mouse's; 0 when the object is absent.
    template <class O>
    static Float angleBetweenMouse(const O& object, Bool asDegrees = false) {
        if (!object) return 0;
        Ref<VxPoint> p = member::deref(object).getScreenPosition();
        Float mx = 0, my = 0;
        mouseScreenPosition(mx, my);
        Float angle = angleTo(p->x, p->y, mx, my, asDegrees);
        p->put();
        return angle;
    }
    static void mouseScreenPosition(Float& x, Float& y);

    // From the object's screen position to the touch's.
    template <class O, class T>
    static Float angleBetweenTouch(const O& object, const T& touch, Bool asDegrees = false) {
        Ref<VxPoint> p = member::deref(object).getScreenPosition();
        Float angle = angleTo(p->x, p->y, member::screenX(touch), member::screenY(touch), asDegrees);
        p->put();
        return angle;
    }

    // The direction that a facing (direction flags, diagonals included) points to; 0 for
    // any other value.
    static Float angleFromFacing(Int facing, Bool asDegrees = false);
    static Float angleFromFacing(VxDirectionFlags facing, Bool asDegrees = false) {
        return angleFromFacing(facing.value, asDegrees);
    }

    // x = the radius, y = the angle in degrees; into `point`, or a new pooled point.
    static Ref<VxPoint> getPolarCoords(Float x, Float y, Ref<VxPoint> point = nullptr);
    // The point at `radius` in the direction `angle` (degrees); into `point`, or a new one.
    static Ref<VxPoint> getCartesianCoords(Float radius, Float angle, Ref<VxPoint> point = nullptr);

    // From (x1, y1) to (x2, y2).
    static Float angleTo(Float x1, Float y1, Float x2, Float y2, Bool asDegrees = false) {
        Float angle = std::atan2(y2 - y1, x2 - x1);
        return asDegrees ? angle * get_TO_DEG() : angle;
    }
};

}  // namespace vexel
