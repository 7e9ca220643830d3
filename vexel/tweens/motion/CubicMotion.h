#pragma once

#include "vexel/tweens/motion/Motion.h"

namespace vexel {

// Moves an object along a cubic Bézier curve with two control points, a and b.
class CubicMotion : public Motion {
    VX_PROPERTIES(CubicMotion)
public:
    using Motion::Motion;

private:
    Float _fromX = 0;
    Float _fromY = 0;
    Float _toX = 0;
    Float _toY = 0;
    Float _aX = 0;
    Float _aY = 0;
    Float _bX = 0;
    Float _bY = 0;

public:
    CubicMotion* setMotion(Float fromX, Float fromY, Float aX, Float aY, Float bX, Float bY, Float toX,
                           Float toY, Float duration);
    void update(Float elapsed) override;
};

}  // namespace vexel
