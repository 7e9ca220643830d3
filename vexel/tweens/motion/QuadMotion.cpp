/*
 * Moves along a quadratic Bézier curve with one control point and can measure its length.
 * setMotion stores the points, asks for the length only when given a speed, and starts the tween;
 * update evaluates the curve at scale. curveLength uses a closed form and falls back to summing
 * short chords where that result cannot be right.
 */
#include "vexel/tweens/motion/QuadMotion.h"
#include "vexel/util/VxPropertyRegistry.h"

#include <cmath>

namespace vexel {

namespace {
// The curve measured as a polyline; accurate to well below a pixel for screen-sized curves.
Float measuredLength(Float x0, Float y0, Float x1, Float y1, Float x2, Float y2) {
    constexpr int STEPS = 1024;
    Float length = 0;
    Float px = x0;
    Float py = y0;
    for (int i = 1; i <= STEPS; ++i) {
        // Computed from the integer step, so no rounding builds up and the last t is exactly 1,
        // the end point.
        const Float t = static_cast<Float>(i) / STEPS;
        const Float u = 1 - t;
        const Float qx = u * u * x0 + 2 * u * t * x1 + t * t * x2;
        const Float qy = u * u * y0 + 2 * u * t * y1 + t * t * y2;
        length += std::hypot(qx - px, qy - py);
        px = qx;
        py = qy;
    }
    return length;
}
}  // namespace

Float QuadMotion::curveLength(Float x0, Float y0, Float x1, Float y1, Float x2, Float y2) {
    // The curve's derivative is 2at + b, so its squared speed is At² + Bt + C, and the length is
    // the integral of the root from 0 to 1. A is 0 when the control point is midway between the
    // ends; the early return then also avoids dividing by A2.
    const Float ax = x0 - 2 * x1 + x2;
    const Float ay = y0 - 2 * y1 + y2;
    const Float bx = 2 * x1 - 2 * x0;
    const Float by = 2 * y1 - 2 * y0;
    const Float A = 4 * (ax * ax + ay * ay);
    const Float B = 4 * (ax * bx + ay * by);
    const Float C = bx * bx + by * by;
    // A straight line run at constant speed: the chord.
    if (A == 0) return std::sqrt(C);
    const Float ABC = 2 * std::sqrt(A + B + C);
    const Float A2 = std::sqrt(A);
    const Float A32 = 2 * A * A2;
    const Float C2 = 2 * std::sqrt(C);
    const Float BA = B / A2;
    // On a line that turns back, the logarithm can divide by 0. For x at 0, 10 and 0 with equal y,
    // BA + C2 is -40 + 40 and the factor before the logarithm is 0, which gives NaN; the fallback
    // then measures the true 10, out to 5 and back.
    const Float length =
        (A32 * ABC + A2 * B * (ABC - C2) + (4 * C * A - B * B) * std::log((2 * A2 + BA + ABC) / (BA + C2))) /
        (4 * A32);
    // The length lies between the chord and the path through the control point; outside
    // that (NaN included) the closed form has lost its precision.
    const Float chord = std::hypot(x2 - x0, y2 - y0);
    const Float hull = std::hypot(x1 - x0, y1 - y0) + std::hypot(x2 - x1, y2 - y1);
    // Scaled to the curve's size, so that rounding on a nearly straight curve does not force the
    // slower measurement: a hull of 1000 allows 0.000001.
    const Float tolerance = hull * 1e-9;
    if (length >= chord - tolerance && length <= hull + tolerance) return length;
    return measuredLength(x0, y0, x1, y1, x2, y2);
}

QuadMotion* QuadMotion::setMotion(Float fromX, Float fromY, Float controlX, Float controlY, Float toX,
                                  Float toY, Float durationOrSpeed, Bool useDuration) {
    _controlX = controlX;
    _controlY = controlY;
    _toX = toX;
    _toY = toY;
    x = _fromX = fromX;
    y = _fromY = fromY;
    _distance = -1;
    // get_distance measures from x and y, so both must already be on the start point. The speed is
    // an average, as equal steps of scale need not cover equal lengths of the curve.
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return this;
}

void QuadMotion::update(Float elapsed) {
    Motion::update(elapsed);
    const Float t = scale;
    const Float u = 1 - t;
    // The weights u², 2ut and t² add up to 1: with 0, 50 and 0 as start, control and end, t = 0.5
    // gives 25, so the curve bends towards the control point without reaching it.
    x = _controlX * 2 * u * t + u * _fromX * u + t * _toX * t;
    y = _controlY * 2 * u * t + u * _fromY * u + t * _toY * t;
    if (finished) postUpdate();
}

Float QuadMotion::get_distance() {
    if (_distance >= 0) return _distance;
    return curveLength(x, y, _controlX, _controlY, _toX, _toY);
}

const VxPropertyRegistry& QuadMotion::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.motion.QuadMotion", &Motion::staticProperties(),
                               &vxToParent<QuadMotion, Motion>);
        VxPropertyRegistry::Builder<QuadMotion>(reg)
            .readOnly("distance", &QuadMotion::get_distance)
            .field("_distance", &QuadMotion::_distance)
            .field("_fromX", &QuadMotion::_fromX)
            .field("_fromY", &QuadMotion::_fromY)
            .field("_toX", &QuadMotion::_toX)
            .field("_toY", &QuadMotion::_toY)
            .field("_controlX", &QuadMotion::_controlX)
            .field("_controlY", &QuadMotion::_controlY)
            .method("setMotion",
                    [](QuadMotion& m, Float fromX, Float fromY, Float controlX, Float controlY, Float toX,
                       Float toY, Float durationOrSpeed, std::optional<Bool> useDuration) {
                        return m.setMotion(fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed,
                                           useDuration.value_or(true));
                    })
            .method("get_distance", &QuadMotion::get_distance);
        return reg;
    }();
    return r;
}

}  // namespace vexel
