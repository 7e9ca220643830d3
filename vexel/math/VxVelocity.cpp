#include "vexel/math/VxVelocity.h"

namespace vexel {

Float VxVelocity::computeVelocity(Float velocity, Float acceleration, Float drag, Float max, Float elapsed) {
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

Ref<VxPoint> VxVelocity::velocityFromAngle(Float angle, Float speed) {
    Float a = VxAngle::asRadians(angle);
    return VxPoint::get(std::cos(a) * speed, std::sin(a) * speed);
}

}  // namespace vexel
