#pragma once

#include <cmath>

#include "vexel/VxTypes.h"
#include "vexel/math/VxAngle.h"
#include "vexel/math/VxMath.h"
#include "vexel/math/VxMemberAccess.h"
#include "vexel/math/VxPoint.h"

namespace vexel {

// The per-axis motion step of objects, and steering: pointing a sprite's motion at a
// target by its velocity (move towards) or by its acceleration and maximum velocity
// (accelerate towards). Sprites are templates over anything with the members read and
// written: x, y, origin, velocity, acceleration, maxVelocity (points, written with set),
// getScreenPosition() and facing.
class VxVelocity {
public:
    // Acceleration, or else drag towards 0 (never past it); then the limit (0: none). Inline:
    // every moving object takes it twice an update.
    static Float computeVelocity(Float velocity, Float acceleration, Float drag, Float max, Float elapsed) {
        if (acceleration != 0) {
            velocity += acceleration * elapsed;
        } else if (drag != 0) {
            Float d = drag * elapsed;
            if (velocity - d > 0)
                velocity -= d;
            else if (velocity + d < 0)
                velocity += d;
            else
                velocity = 0;
        }
        if (velocity != 0 && max != 0) {
            if (velocity > max)
                velocity = max;
            else if (velocity < -max)
                velocity = -max;
        }
        return velocity;
    }

    template <class S>
    static void accelerateFromAngle(const S& source, Float radians, Float acceleration, Float maxSpeed,
                                    Bool resetVelocity = true) {
        Float s = std::sin(radians), c = std::cos(radians);
        auto& sprite = member::deref(source);
        if (resetVelocity) sprite.velocity->set(0, 0);
        sprite.acceleration->set(c * acceleration, s * acceleration);
        sprite.maxVelocity->set(std::abs(c * maxSpeed), std::abs(s * maxSpeed));
    }
    template <class S, class D>
    static void accelerateTowardsObject(const S& source, const D& dest, Float acceleration, Float maxSpeed) {
        accelerateFromAngle(source, VxAngle::angleBetween(source, dest), acceleration, maxSpeed);
    }
    // A weak target goes back to its pool.
    template <class S>
    static void accelerateTowardsPoint(const S& source, const Ref<VxPoint>& target, Float acceleration,
                                       Float maxSpeed) {
        accelerateFromAngle(source, VxAngle::angleBetweenPoint(source, target), acceleration, maxSpeed);
    }
    template <class S>
    static void accelerateTowardsMouse(const S& source, Float acceleration, Float maxSpeed) {
        accelerateFromAngle(source, VxAngle::angleBetweenMouse(source), acceleration, maxSpeed);
    }
    template <class S, class T>
    static void accelerateTowardsTouch(const S& source, const T& touch, Float acceleration, Float maxSpeed) {
        accelerateFromAngle(source, VxAngle::angleBetweenTouch(source, touch), acceleration, maxSpeed);
    }

    // With maxTime (milliseconds) above 0 the speed is chosen to arrive in that time.
    template <class S, class D>
    static void moveTowardsObject(const S& source, const D& dest, Float speed = 60, Int maxTime = 0) {
        Float sx = member::centreX(source), sy = member::centreY(source);
        Float dx = member::centreX(dest), dy = member::centreY(dest);
        setVelocity(source, VxAngle::angleTo(sx, sy, dx, dy), speed, maxTime,
                    VxMath::distance(sx, sy, dx, dy));
    }
    // A weak target goes back to its pool.
    template <class S>
    static void moveTowardsPoint(const S& source, const Ref<VxPoint>& target, Float speed = 60,
                                 Int maxTime = 0) {
        Float sx = member::centreX(source), sy = member::centreY(source);
        setVelocity(source, VxAngle::angleTo(sx, sy, target->x, target->y), speed, maxTime,
                    VxMath::distance(sx, sy, target->x, target->y));
        target->putWeak();
    }
    // The angle from the sprite's screen position, the distance from its centre.
    template <class S>
    static void moveTowardsMouse(const S& source, Float speed = 60, Int maxTime = 0) {
        Float angle = VxAngle::angleBetweenMouse(source);
        setVelocity(source, angle, speed, maxTime, VxMath::distanceToMouse(source));
    }
    template <class S, class T>
    static void moveTowardsTouch(const S& source, const T& touch, Float speed = 60, Int maxTime = 0) {
        Float angle = VxAngle::angleBetweenTouch(source, touch);
        setVelocity(source, angle, speed, maxTime, VxMath::distanceToTouch(source, touch));
    }

    // A new pooled point: the velocity of `speed` in the direction `angle` (degrees).
    static Ref<VxPoint> velocityFromAngle(Float angle, Float speed);
    // A new pooled point: the velocity of `speed` in the direction the sprite faces.
    template <class S>
    static Ref<VxPoint> velocityFromFacing(const S& parent, Float speed) {
        const auto& sprite = member::deref(parent);
        Float a;
        if constexpr (requires { sprite.get_facing(); })
            a = VxAngle::angleFromFacing(sprite.get_facing());
        else
            a = VxAngle::angleFromFacing(sprite.facing);
        return VxPoint::get(std::cos(a) * speed, std::sin(a) * speed);
    }

private:
    template <class S>
    static void setVelocity(const S& source, Float angle, Float speed, Int maxTime, Int distance) {
        if (maxTime > 0) speed = num::toInt(distance / (maxTime / 1000.0));
        member::deref(source).velocity->set(std::cos(angle) * speed, std::sin(angle) * speed);
    }
};

}  // namespace vexel
