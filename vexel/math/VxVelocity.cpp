/*
 * Scales an angle's cosine and sine by the speed: 90 degrees at 60 gives about (0, 60).
 */
#include "vexel/math/VxVelocity.h"

namespace vexel {

Ref<VxPoint> VxVelocity::velocityFromAngle(Float angle, Float speed) {
    Float a = VxAngle::asRadians(angle);
    return VxPoint::get(std::cos(a) * speed, std::sin(a) * speed);
}

}  // namespace vexel
