/*
 * Turns the tween's scale into a point on a circle. setMotion stores the circle, the signed sweep
 * and the duration before it starts the tween. Each update lets Motion advance scale and place the
 * object, then derives the angle and from it the next x and y. The registry at the end exposes the
 * same state and calls by name.
 */
#include "vexel/tweens/motion/CircularMotion.h"
#include "vexel/util/VxPropertyRegistry.h"

#include <cmath>

namespace vexel {

namespace {
constexpr Float PI = 3.141592653589793;
}

CircularMotion* CircularMotion::setMotion(Float centerX, Float centerY, Float radius, Float angle_,
                                          Bool clockwise, Float durationOrSpeed, Bool useDuration) {
    _centerX = centerX;
    _centerY = centerY;
    _radius = radius;
    // Degrees become radians with the sign turned, because y grows downwards on the screen: 90
    // gives -π/2, whose sine is -1, so y becomes centerY - radius, above the centre.
    angle = _angleStart = angle_ * PI / -180;
    _angleFinish = clockwise ? PI * 2 : -PI * 2;
    // A speed becomes the time for one full turn: radius 50 at 100 pixels per second takes about
    // 3.14 seconds.
    duration = useDuration ? durationOrSpeed : PI * 2 * radius / durationOrSpeed;
    start();
    return this;
}

void CircularMotion::update(Float elapsed) {
    Motion::update(elapsed);
    angle = _angleStart + _angleFinish * scale;
    x = std::cos(angle) * _radius + _centerX;
    y = std::sin(angle) * _radius + _centerY;
    if (finished) postUpdate();
}

Float CircularMotion::get_circumference() const { return PI * 2 * _radius; }

const VxPropertyRegistry& CircularMotion::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.motion.CircularMotion", &Motion::staticProperties(),
                               &vxToParent<CircularMotion, Motion>);
        VxPropertyRegistry::Builder<CircularMotion>(reg)
            .field("angle", &CircularMotion::angle)
            .readOnly("circumference", &CircularMotion::get_circumference)
            .field("_centerX", &CircularMotion::_centerX)
            .field("_centerY", &CircularMotion::_centerY)
            .field("_radius", &CircularMotion::_radius)
            .field("_angleStart", &CircularMotion::_angleStart)
            .field("_angleFinish", &CircularMotion::_angleFinish)
            .method("setMotion",
                    [](CircularMotion& m, Float centerX, Float centerY, Float radius, Float angle,
                       Bool clockwise, Float durationOrSpeed, std::optional<Bool> useDuration) {
                        // A member pointer carries no default arguments, so this wrapper supplies
                        // the one for useDuration.
                        return m.setMotion(centerX, centerY, radius, angle, clockwise, durationOrSpeed,
                                           useDuration.value_or(true));
                    })
            .method("get_circumference", &CircularMotion::get_circumference);
        return reg;
    }();
    return r;
}

}  // namespace vexel
