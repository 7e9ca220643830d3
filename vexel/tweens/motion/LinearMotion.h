#pragma once

#include "vexel/tweens/motion/Motion.h"

namespace vexel {

// Moves an object along a straight line.
class LinearMotion : public Motion {
    VX_PROPERTIES(LinearMotion)
public:
    using Motion::Motion;

private:
    Float _fromX = 0;
    Float _fromY = 0;
    Float _moveX = 0;
    Float _moveY = 0;
    // The cached length; -1 until computed.
    Float _distance = -1;

public:
    // A duration in seconds when useDuration is set, else a speed in pixels per second.
    LinearMotion* setMotion(Float fromX, Float fromY, Float toX, Float toY, Float durationOrSpeed,
                            Bool useDuration = true);
    void update(Float elapsed) override;
    // The line's length, computed once per setMotion.
    Float get_distance();
};

}  // namespace vexel
