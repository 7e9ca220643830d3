#pragma once

#include <vector>

#include "vexel/tweens/motion/Motion.h"

namespace vexel {

// Moves an object along a chain of quadratic curves: the points at even positions lie on
// the path, each point at an odd position is the control point of the curve between its
// neighbours. `scale` is spread over the curves in proportion to their lengths; inside a
// curve the curve parameter follows the share linearly.
class QuadPath : public Motion {
    VX_PROPERTIES(QuadPath)
public:
    using Motion::Motion;

private:
    // Taken from the point pool by addPoint and owned by the path until destroy.
    std::vector<Ref<VxPoint>> _points;
    Float _distance = 0;
    Float _speed = 0;
    // The current curve, 0 for the one through points 0, 1 and 2.
    Int _index = 0;
    Int _numSegs = 0;
    Bool _updateCurve = true;
    // After a build: entry k is the share of the path where curve k starts; first 0, last 1.
    std::vector<Float> _curveT;
    std::vector<Float> _curveD;
    Ref<VxPoint> _a;
    Ref<VxPoint> _b;
    Ref<VxPoint> _c;

public:
    QuadPath* addPoint(Float x = 0, Float y = 0);
    // The point at index remainder count; null for a negative index. An empty path is
    // refused with an error.
    Ref<VxPoint> getPoint(Int index = 0) const;
    // Builds the curve tables (an odd number of points, at least 3, else an error) and
    // starts the tween: a duration in seconds when useDuration is set, else a speed.
    QuadPath* setMotion(Float durationOrSpeed, Bool useDuration = true);
    void updatePath();
    VxTween* start() override;
    void update(Float elapsed) override;
    // Also gives the points back to their pool.
    void destroy() override;
    Float getCurveLength(const Ref<VxPoint>& start, const Ref<VxPoint>& control,
                         const Ref<VxPoint>& end) const;
};

}  // namespace vexel
