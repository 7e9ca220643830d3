#pragma once

#include <vector>

#include "vexel/tweens/motion/Motion.h"

namespace vexel {

// Moves an object along straight segments from point to point, spreading `scale` over
// the segments in proportion to their lengths (constant speed without easing).
class LinearPath : public Motion {
    VX_PROPERTIES(LinearPath)
public:
    using Motion::Motion;

    // The length of the path through the points added so far.
    Float distance = 0;
    // Taken from the point pool by addPoint and owned by the path until destroy.
    std::vector<Ref<VxPoint>> points;

private:
    // Entry i: the length from the first point to point i.
    std::vector<Float> _pointD{0};
    // Entry i: the share of the path at point i.
    std::vector<Float> _pointT{0};
    Float _speed = 0;
    // The current segment runs from point _index to the next point in the direction of run.
    Int _index = 0;
    Ref<VxPoint> _last;
    Ref<VxPoint> _prevPoint;
    Ref<VxPoint> _nextPoint;

public:
    LinearPath* addPoint(Float x = 0, Float y = 0);
    // The point at index remainder count; null for a negative index. An empty path is
    // refused with an error.
    Ref<VxPoint> getPoint(Int index = 0) const;
    // Builds the shares (at least 2 points, else an error) and starts the tween: a
    // duration in seconds when useDuration is set, else a speed in pixels per second.
    LinearPath* setMotion(Float durationOrSpeed, Bool useDuration = true);
    void updatePath();
    VxTween* start() override;
    void update(Float elapsed) override;
    // Also gives the points back to their pool.
    void destroy() override;
};

}  // namespace vexel
