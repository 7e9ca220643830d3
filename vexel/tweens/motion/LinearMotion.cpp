/*
 * Interpolates between two points by the tween's scale. setMotion keeps the start and the offset
 * to the end, works out the duration from a speed if asked, and starts the tween; each update adds
 * the scaled offset to the start.
 */
#include "vexel/tweens/motion/LinearMotion.h"
#include "vexel/util/VxPropertyRegistry.h"

#include <cmath>

namespace vexel {

LinearMotion* LinearMotion::setMotion(Float fromX, Float fromY, Float toX, Float toY, Float durationOrSpeed,
                                      Bool useDuration) {
    // Drops the length of the previous line; without this get_distance below would return it and
    // give a wrong duration.
    _distance = -1;
    x = _fromX = fromX;
    y = _fromY = fromY;
    _moveX = toX - fromX;
    _moveY = toY - fromY;
    // Needs the offsets set above: from (0, 0) to (30, 40) the distance is 50, so a speed of 25
    // gives 2 seconds.
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return this;
}

void LinearMotion::update(Float elapsed) {
    Motion::update(elapsed);
    x = _fromX + _moveX * scale;
    y = _fromY + _moveY * scale;
    // The exact comparison holds at scale 1, where the same sum is computed. The time test is
    // needed as well, since an easing may touch the end early and a line of no length is on it
    // from the start.
    if (x == _fromX + _moveX && y == _fromY + _moveY && active && _secondsSinceStart >= duration)
        finished = true;
    if (finished) postUpdate();
}

Float LinearMotion::get_distance() {
    // A length of 0 counts as computed; only a negative value asks for the root.
    if (_distance >= 0) return _distance;
    return _distance = std::sqrt(_moveX * _moveX + _moveY * _moveY);
}

const VxPropertyRegistry& LinearMotion::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.motion.LinearMotion", &Motion::staticProperties(),
                               &vxToParent<LinearMotion, Motion>);
        VxPropertyRegistry::Builder<LinearMotion>(reg)
            .readOnly("distance", &LinearMotion::get_distance)
            .field("_fromX", &LinearMotion::_fromX)
            .field("_fromY", &LinearMotion::_fromY)
            .field("_moveX", &LinearMotion::_moveX)
            .field("_moveY", &LinearMotion::_moveY)
            .field("_distance", &LinearMotion::_distance)
            .method("setMotion",
                    [](LinearMotion& m, Float fromX, Float fromY, Float toX, Float toY, Float durationOrSpeed,
                       std::optional<Bool> useDuration) {
                        return m.setMotion(fromX, fromY, toX, toY, durationOrSpeed,
                                           useDuration.value_or(true));
                    })
            .method("get_distance", &LinearMotion::get_distance);
        return reg;
    }();
    return r;
}

}  // namespace vexel
