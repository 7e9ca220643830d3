/*
 * Moves along a chain of points by mapping the tween's scale to a segment and a position within
 * it. addPoint accumulates lengths, updatePath divides them by the total to get each point's
 * share, and update looks for the segment whose shares enclose scale. Points are therefore added
 * before setMotion, which builds the shares and starts the tween. _index carries the current
 * segment from one update to the next, and destroy returns the points to their pool.
 */
#include "vexel/tweens/motion/LinearPath.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

#include <cmath>

namespace vexel {

namespace {
// An entry of a share or length table; entries not built yet read as 0.
Float entry(const std::vector<Float>& table, Int i) {
    return i >= 0 && static_cast<size_t>(i) < table.size() ? table[static_cast<size_t>(i)] : 0;
}
}  // namespace

LinearPath* LinearPath::addPoint(Float x_, Float y_) {
    // The first point closes no segment, and its length entry is already 0. Points (0, 0), (30,
    // 40) and (30, 90) give the lengths 0, 50 and 100.
    if (_last) {
        distance += std::sqrt((x_ - _last->x) * (x_ - _last->x) + (y_ - _last->y) * (y_ - _last->y));
        if (_pointD.size() <= points.size()) _pointD.resize(points.size() + 1, 0);
        _pointD[points.size()] = distance;
    }
    _last = VxPoint::get(x_, y_);
    points.push_back(_last);
    return this;
}

Ref<VxPoint> LinearPath::getPoint(Int index) const {
    if (points.empty()) throw Error("No points have been added to the path yet.");
    // The remainder keeps the sign of index: with 3 points, 4 gives point 1 and -1 gives null,
    // while -3 leaves 0 and gives the first point.
    const Int r = index % static_cast<Int>(points.size());
    return r < 0 ? nullptr : points[static_cast<size_t>(r)];
}

LinearPath* LinearPath::setMotion(Float durationOrSpeed, Bool useDuration) {
    // Runs first so that a path with too few points throws before the duration is changed or the
    // tween started.
    updatePath();
    if (useDuration) {
        duration = durationOrSpeed;
        _speed = distance / durationOrSpeed;
    } else {
        duration = distance / durationOrSpeed;
        _speed = durationOrSpeed;
    }
    start();
    return this;
}

void LinearPath::updatePath() {
    if (points.size() < 2) throw Error("A LinearPath must have at least 2 points to operate.");
    // The table sizes tell whether the shares are current: each further point lengthens _pointD
    // only, so the next call rebuilds. Lengths 0, 50 and 100 become the shares 0, 0.5 and 1.
    if (_pointD.size() == _pointT.size()) return;
    _pointT.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const Float d = entry(_pointD, static_cast<Int>(i));
        // A path of no length has every point at share 0.
        _pointT[i] = distance > 0 ? d / distance : 0;
    }
}

VxTween* LinearPath::start() {
    // A run begins at the end it leaves from: with 3 points, index 0 forwards and index 2
    // backwards.
    _index = backward ? static_cast<Int>(points.size()) - 1 : 0;
    return VxTween::start();
}

void LinearPath::update(Float elapsed) {
    Motion::update(elapsed);
    const Int n = static_cast<Int>(points.size());
    if (n < 2) return;  // destroyed
    const Float t = scale;
    Float td = 0;
    Float tt = 0;
    if (!backward) {
        if (_index > n - 2) _index = n - 2;  // the direction was changed during the run
        if (_index < 0) _index = 0;
        // Resumes from the segment of the previous update. With shares 0, 0.5 and 1, scale 0.75
        // moves _index to 1, halfway along the second segment. A scale above 1 stays on the last
        // segment, so the line is extended past its end.
        while (t > entry(_pointT, _index + 1)) {
            ++_index;
            if (_index >= n - 1) {
                --_index;
                break;
            }
        }
        td = entry(_pointT, _index);
        tt = entry(_pointT, _index + 1) - td;
        _prevPoint = points[static_cast<size_t>(_index)];
        _nextPoint = points[static_cast<size_t>(_index) + 1];
    } else {
        if (_index < 1) _index = 1;
        if (_index > n - 1) _index = n - 1;
        // The mirror of the forward search, with scale falling towards 0. With the same shares,
        // scale 0.25 steps _index from 2 to 1; td is 0.5 and tt is -0.5, so (t - td) / tt is again
        // a positive 0.5.
        while (t < entry(_pointT, _index - 1)) {
            --_index;
            if (_index <= 0) {
                _index = 1;
                break;
            }
        }
        td = entry(_pointT, _index);
        tt = entry(_pointT, _index - 1) - td;
        _prevPoint = points[static_cast<size_t>(_index)];
        _nextPoint = points[static_cast<size_t>(_index - 1)];
    }
    // A segment of no length puts the object on its start point.
    if (tt != 0) {
        x = _prevPoint->x + (_nextPoint->x - _prevPoint->x) * (t - td) / tt;
        y = _prevPoint->y + (_nextPoint->y - _prevPoint->y) * (t - td) / tt;
    } else {
        x = _prevPoint->x;
        y = _prevPoint->y;
    }
    // Called in every update, not just the finishing one, so here the object does not trail the
    // computed point.
    postUpdate();
}

void LinearPath::destroy() {
    Motion::destroy();
    // Cleared as well as put back, so that a second destroy cannot put back points that
    // the pool has handed out again.
    for (const auto& p : points) p->put();
    // The empty list also makes a later update return before it reads a point.
    points.clear();
    for (Ref<VxPoint>* p : {&_last, &_prevPoint, &_nextPoint}) {
        if (*p) (*p)->put();
        *p = nullptr;
    }
}

const VxPropertyRegistry& LinearPath::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.motion.LinearPath", &Motion::staticProperties(),
                               &vxToParent<LinearPath, Motion>);
        // The point and share tables are read-only: they are built together.
        VxPropertyRegistry::Builder<LinearPath>(reg)
            .field("distance", &LinearPath::distance)
            .readOnlyList(
                "points", [](LinearPath & p) -> const auto& { return p.points; })
            .readOnlyList(
                "_pointD", [](LinearPath & p) -> const auto& { return p._pointD; })
            .readOnlyList(
                "_pointT", [](LinearPath & p) -> const auto& { return p._pointT; })
            .field("_speed", &LinearPath::_speed)
            .field("_index", &LinearPath::_index)
            .method("addPoint",
                    [](LinearPath& p, std::optional<Float> x, std::optional<Float> y) {
                        return p.addPoint(x.value_or(0), y.value_or(0));
                    })
            .method("getPoint",
                    [](LinearPath& p, std::optional<Int> index) { return p.getPoint(index.value_or(0)); })
            .method("setMotion",
                    [](LinearPath& p, Float durationOrSpeed, std::optional<Bool> useDuration) {
                        return p.setMotion(durationOrSpeed, useDuration.value_or(true));
                    })
            .method("updatePath", &LinearPath::updatePath);
        return reg;
    }();
    return r;
}

}  // namespace vexel
