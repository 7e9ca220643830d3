/*
 * Brings angles within half a turn either way, turns facing flags into angles, and converts
 * between x/y and radius/angle pairs, which travel in a VxPoint that the caller supplies or the
 * pool provides.
 */
#include "vexel/math/VxAngle.h"

namespace vexel {

Float VxAngle::wrapAngle(Float angle) {
    // Stepping by whole turns would never end for infinities and would take forever for
    // huge values; those are brought near first (ordinary angles take the loops only).
    if (!std::isfinite(angle)) return std::nan("");
    // fmod keeps the sign and leaves less than one turn, so the loops below then take one step at
    // most: 360540 becomes 180 and stays there.
    if (std::abs(angle) > 360000) angle = std::fmod(angle, 360);
    while (angle > 180) angle -= 360;
    while (angle < -180) angle += 360;
    return angle;
}

Float VxAngle::angleFromFacing(Int facing, Bool asDegrees) {
    constexpr Int left = VxDirectionFlags::LEFT.value, right = VxDirectionFlags::RIGHT.value;
    constexpr Int up = VxDirectionFlags::UP.value, down = VxDirectionFlags::DOWN.value;
    Float degrees = 0;
    switch (facing) {
        case left: degrees = 180; break;
        case right: degrees = 0; break;
        case up: degrees = -90; break;
        case down: degrees = 90; break;
        case up | left: degrees = -135; break;
        case up | right: degrees = -45; break;
        case down | left: degrees = 135; break;
        case down | right: degrees = 45; break;
        // Unmatched flags keep 0, which a caller cannot tell from right.
        default: break;
    }
    return asDegrees ? degrees : degrees * get_TO_RAD();
}

Ref<VxPoint> VxAngle::getPolarCoords(Float x, Float y, Ref<VxPoint> point) {
    if (!point) point = VxPoint::get();
    // Both arguments are worked out before set() runs; (0, 2) gives radius 2 and angle 90.
    point->set(std::sqrt(x * x + y * y), std::atan2(y, x) * get_TO_DEG());
    return point;
}

Ref<VxPoint> VxAngle::getCartesianCoords(Float radius, Float angle, Ref<VxPoint> point) {
    if (!point) point = VxPoint::get();
    Float radians = angle * get_TO_RAD();
    point->set(std::cos(radians) * radius, std::sin(radians) * radius);
    return point;
}

}  // namespace vexel
