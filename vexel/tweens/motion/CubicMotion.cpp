/*
 * Evaluates a cubic Bézier curve at the tween's scale. setMotion stores the four points and the
 * duration and starts the tween; each update lets Motion advance scale first, then computes x and
 * y from the new value.
 */
#include "vexel/tweens/motion/CubicMotion.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

CubicMotion* CubicMotion::setMotion(Float fromX, Float fromY, Float aX, Float aY, Float bX, Float bY,
                                    Float toX, Float toY, Float duration_) {
    // x and y begin on the start point because the first Motion::update places the object there
    // before any curve point is computed.
    x = _fromX = fromX;
    y = _fromY = fromY;
    _aX = aX;
    _aY = aY;
    _bX = bX;
    _bY = bY;
    _toX = toX;
    _toY = toY;
    duration = duration_;
    start();
    return this;
}

void CubicMotion::update(Float elapsed) {
    Motion::update(elapsed);
    const Float t = scale;
    // The Bézier weights multiplied out by powers of t: t = 0 leaves _fromX and t = 1 sums to
    // _toX. With 0, 0, 10, 10 as start, a, b and end, t = 0.5 gives -2.5 + 7.5 + 0 + 0 = 5.
    x = t * t * t * (3 * (_aX - _bX) + _toX - _fromX) + 3 * t * t * (_fromX - 2 * _aX + _bX) +
        3 * t * (_aX - _fromX) + _fromX;
    y = t * t * t * (3 * (_aY - _bY) + _toY - _fromY) + 3 * t * t * (_fromY - 2 * _aY + _bY) +
        3 * t * (_aY - _fromY) + _fromY;
    if (finished) postUpdate();
}

const VxPropertyRegistry& CubicMotion::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.motion.CubicMotion", &Motion::staticProperties(),
                               &vxToParent<CubicMotion, Motion>);
        VxPropertyRegistry::Builder<CubicMotion>(reg)
            .field("_fromX", &CubicMotion::_fromX)
            .field("_fromY", &CubicMotion::_fromY)
            .field("_toX", &CubicMotion::_toX)
            .field("_toY", &CubicMotion::_toY)
            .field("_aX", &CubicMotion::_aX)
            .field("_aY", &CubicMotion::_aY)
            .field("_bX", &CubicMotion::_bX)
            .field("_bY", &CubicMotion::_bY)
            .method("setMotion", &CubicMotion::setMotion);
        return reg;
    }();
    return r;
}

}  // namespace vexel
