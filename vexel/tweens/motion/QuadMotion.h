#pragma once

#include "vexel/tweens/motion/Motion.h"

namespace vexel {

// Moves an object along a quadratic Bézier curve with one control point.
class QuadMotion : public Motion {
    VX_PROPERTIES(QuadMotion)
public:
    using Motion::Motion;

private:
    // -1 means: not stored; the length is computed when asked.
    Float _distance = -1;
    Float _fromX = 0;
    Float _fromY = 0;
    Float _toX = 0;
    Float _toY = 0;
    Float _controlX = 0;
    Float _controlY = 0;

public:
    // A duration in seconds when useDuration is set, else a speed in pixels per second.
    QuadMotion* setMotion(Float fromX, Float fromY, Float controlX, Float controlY, Float toX, Float toY,
                          Float durationOrSpeed, Bool useDuration = true);
    void update(Float elapsed) override;
    // The length of the curve from the current position through the control point to
    // the end point.
    Float get_distance();

    // The length of the quadratic curve from (x0, y0) through (x1, y1) to (x2, y2), by its
    // closed form. Where the closed form breaks down (the control point half way along a
    // straight line, on the start point, or a curve turning back on itself) the length is
    // the straight line's or, failing that, measured along the curve.
    static Float curveLength(Float x0, Float y0, Float x1, Float y1, Float x2, Float y2);
};

}  // namespace vexel
