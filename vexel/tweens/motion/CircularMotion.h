#pragma once

#include "vexel/tweens/motion/Motion.h"

namespace vexel {

// Moves an object one full turn around a centre. Angles are given in degrees with 0 to the
// right of the centre and 90 straight above it; clockwise is clockwise on the screen.
class CircularMotion : public Motion {
    VX_PROPERTIES(CircularMotion)
public:
    using Motion::Motion;

    // The current angle in radians.
    Float angle = 0;

private:
    Float _centerX = 0;
    Float _centerY = 0;
    Float _radius = 0;
    Float _angleStart = 0;
    // The signed sweep: 2π clockwise, -2π otherwise.
    Float _angleFinish = 0;

public:
    // A duration in seconds when useDuration is set, else a speed in pixels per second.
    // The position is left as it was; the first point on the circle comes with the first
    // update.
    CircularMotion* setMotion(Float centerX, Float centerY, Float radius, Float angle, Bool clockwise,
                              Float durationOrSpeed, Bool useDuration = true);
    void update(Float elapsed) override;
    Float get_circumference() const;
};

}  // namespace vexel
