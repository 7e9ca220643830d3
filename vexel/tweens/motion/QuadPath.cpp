/*
 * Moves a tween along a chain of quadratic curves built from pooled points. addPoint only collects
 * points and marks the curve tables stale; setMotion has updatePath measure the curves and turn
 * their lengths into shares of the path, derives duration or speed from the total and starts the
 * tween. On update the base class runs first, then `scale` is looked up among the shares to find
 * the curve and the place on it. Until updatePath has run, and again after destroy, the curve
 * count is 0 and update places nothing.
 */
#include "vexel/tweens/motion/QuadPath.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

#include "vexel/tweens/motion/QuadMotion.h"

namespace vexel {

QuadPath* QuadPath::addPoint(Float x_, Float y_) {
    _updateCurve = true;
    _points.push_back(VxPoint::get(x_, y_));
    return this;
}

Ref<VxPoint> QuadPath::getPoint(Int index) const {
    if (_points.empty()) throw Error("No points have been added to the path yet.");
    // The remainder takes the sign of the index: with 3 points, 4 gives point 1, -1 stays -1 and
    // gives null, and -3 gives 0, so point 0.
    const Int r = index % static_cast<Int>(_points.size());
    return r < 0 ? nullptr : _points[static_cast<size_t>(r)];
}

QuadPath* QuadPath::setMotion(Float durationOrSpeed, Bool useDuration) {
    // Must run first, since both branches divide the total length it stores. With a length of 300,
    // a duration of 3 gives speed 100, and a speed of 100 gives duration 3.
    updatePath();
    if (useDuration) {
        duration = durationOrSpeed;
        _speed = _distance / durationOrSpeed;
    } else {
        duration = _distance / durationOrSpeed;
        _speed = durationOrSpeed;
    }
    start();
    return this;
}

void QuadPath::updatePath() {
    const size_t n = _points.size();
    // Checked before the stale flag, so a bad count throws on each call and leaves the flag and
    // the old tables as they were.
    if (n % 2 == 0 || n < 3)
        throw Error("A QuadPath must have at least 3 points to operate and number of points must be a odd.");
    if (!_updateCurve) return;
    _updateCurve = false;
    _distance = 0;
    _numSegs = static_cast<Int>((n - 1) / 2);
    const size_t segs = static_cast<size_t>(_numSegs);
    _curveD.assign(segs, 0);
    for (size_t k = 0; k < segs; ++k) {
        // Neighbouring curves share an end point: 5 points give the curves 0-1-2 and 2-3-4.
        _curveD[k] = getCurveLength(_points[2 * k], _points[2 * k + 1], _points[2 * k + 2]);
        _distance += _curveD[k];
    }
    _curveT.assign(segs, 0);
    Float sum = 0;
    for (size_t k = 0; k < segs; ++k) {
        // Running sums give the share at which each curve ends: lengths 100 and 300 give 0.25 and
        // 1.
        sum += _curveD[k];
        // A path of no length has every curve at share 0.
        _curveT[k] = _distance > 0 ? sum / _distance : 0;
    }
    // Set outright, because rounding could leave the last share just off 1, and a path of no
    // length leaves it at 0. With the 0 put in front, the table holds one entry more than there
    // are curves, here 0, 0.25, 1, so update can read entry k + 1 for any curve k.
    _curveT[segs - 1] = 1;
    _curveT.insert(_curveT.begin(), 0);
}

VxTween* QuadPath::start() {
    // A backward run begins on the last curve, as update only steps the index down in that
    // direction.
    _index = backward ? _numSegs - 1 : 0;
    return VxTween::start();
}

void QuadPath::update(Float elapsed) {
    Motion::update(elapsed);
    // Destroyed, or points added since the tables were built: use the curves built.
    if (_numSegs < 1 || _points.size() < 2 * static_cast<size_t>(_numSegs) + 1) return;
    const Float t = scale;
    const auto T = [this](Int k) { return _curveT[static_cast<size_t>(k)]; };
    // Kept inside the tables when the direction was changed during the run.
    if (_index < 0) _index = 0;
    if (_index > _numSegs - 1) _index = _numSegs - 1;
    Float u = 0;
    Float span = 0;
    if (!backward) {
        while (_index < _numSegs - 1 && t > T(_index + 1)) ++_index;
        // With shares 0, 0.25, 1 and t = 0.5 the index moves to 1, the span is 0.75 and u is 0.25
        // / 0.75, a third of the way from point 2 to point 4. A curve of no length has span 0 and
        // stays at its start.
        span = T(_index + 1) - T(_index);
        u = span != 0 ? (t - T(_index)) / span : 0;
        const size_t first = 2 * static_cast<size_t>(_index);
        _a = _points[first];
        _b = _points[first + 1];
        _c = _points[first + 2];
    } else {
        while (_index > 0 && t < T(_index)) --_index;
        // The span is negative here and the end points are swapped: t = 0.5 on the same curve
        // gives u = -0.5 / -0.75, two thirds of the way from point 4 to point 2, which is the same
        // place as in the forward run.
        span = T(_index) - T(_index + 1);
        u = span != 0 ? (t - T(_index + 1)) / span : 0;
        const size_t first = 2 * static_cast<size_t>(_index);
        _a = _points[first + 2];
        _b = _points[first + 1];
        _c = _points[first];
    }
    const Float v = 1 - u;
    // The quadratic Bézier sum v²a + 2vub + u²c, which gives a at u = 0 and c at u = 1.
    x = _b->x * 2 * v * u + v * _a->x * v + u * _c->x * u;
    y = _b->y * 2 * v * u + v * _a->y * v + u * _c->y * u;
    postUpdate();
}

void QuadPath::destroy() {
    Motion::destroy();
    // Cleared as well as put back, so that a second destroy cannot put back points that
    // the pool has handed out again.
    for (const auto& p : _points) p->put();
    _points.clear();
    _numSegs = 0;
    for (Ref<VxPoint>* p : {&_a, &_b, &_c}) {
        if (*p) (*p)->put();
        *p = nullptr;
    }
}

Float QuadPath::getCurveLength(const Ref<VxPoint>& start_, const Ref<VxPoint>& control,
                               const Ref<VxPoint>& end) const {
    return QuadMotion::curveLength(start_->x, start_->y, control->x, control->y, end->x, end->y);
}

const VxPropertyRegistry& QuadPath::staticProperties() {
    // Built once, on the first call, and chained to the registry of Motion.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.motion.QuadPath", &Motion::staticProperties(),
                               &vxToParent<QuadPath, Motion>);
        // The point and curve tables are read-only: they are built together.
        VxPropertyRegistry::Builder<QuadPath>(reg)
            .readOnlyList(
                "_points", [](QuadPath & p) -> const auto& { return p._points; })
            .readOnlyField("_distance", &QuadPath::_distance)
            .field("_speed", &QuadPath::_speed)
            .field("_index", &QuadPath::_index)
            .readOnlyField("_numSegs", &QuadPath::_numSegs)
            .field("_updateCurve", &QuadPath::_updateCurve)
            .readOnlyList(
                "_curveT", [](QuadPath & p) -> const auto& { return p._curveT; })
            .readOnlyList(
                "_curveD", [](QuadPath & p) -> const auto& { return p._curveD; })
            .method("addPoint",
                    [](QuadPath& p, std::optional<Float> x, std::optional<Float> y) {
                        // Arguments left out by a caller by name get the same defaults as in the
                        // C++ declaration.
                        return p.addPoint(x.value_or(0), y.value_or(0));
                    })
            .method("getPoint",
                    [](QuadPath& p, std::optional<Int> index) { return p.getPoint(index.value_or(0)); })
            .method("setMotion",
                    [](QuadPath& p, Float durationOrSpeed, std::optional<Bool> useDuration) {
                        return p.setMotion(durationOrSpeed, useDuration.value_or(true));
                    })
            .method("updatePath", &QuadPath::updatePath)
            .method("getCurveLength",
                    [](QuadPath& p, Ref<VxPoint> start, Ref<VxPoint> control, Ref<VxPoint> end) {
                        // getCurveLength reads through the three handles without a test, so null
                        // is refused here.
                        if (!start || !control || !end)
                            throw Error("QuadPath.getCurveLength takes three points");
                        return p.getCurveLength(start, control, end);
                    });
        return reg;
    }();
    return r;
}

}  // namespace vexel
