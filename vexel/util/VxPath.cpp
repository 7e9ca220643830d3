/*
 * Steers an object through a list of shared points by writing its velocity. start or restart picks
 * the first node and the step direction. Each update then measures the gap to the current node,
 * lets advancePath snap and choose the next node once the gap is shorter than one step, and has
 * calculateVelocity aim the object at the result. The object is held immovable from the first
 * update until onEnd restores its former setting. One scratch point serves every path, so
 * placeScratch must refill it before it is read.
 */
#include "vexel/util/VxPath.h"

#include <cmath>

#include "vexel/VxObject.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel {

VxPoint* VxPath::scratchPoint() {
    static const Ref<VxPoint> p = VxPoint::get();
    return p.get();
}

VxPath::VxPath(const Nodes* nodes) {
    if (nodes) _nodes = *nodes;
}

VxPath::~VxPath() = default;

const VxPath::Nodes& VxPath::set_nodes(const Nodes* nodes) {
    if (nodes) _nodes = *nodes;
    return _nodes;
}

VxPath* VxPath::reset() {
    autoCenter = true;
    return this;
}

// The sign of the speed is dropped, so -50 runs as 50; direction comes from _inc, which restart
// sets.
VxPath* VxPath::setProperties(Float speed_, Int mode, Bool autoRotate) {
    speed = std::fabs(speed_);
    _mode = mode;
    _autoRotate = autoRotate;
    return this;
}

VxPath* VxPath::start(const Nodes* nodes, Float speed_, Int mode, Bool autoRotate, Bool) {
    // Either way the path shares the given points; only the list itself is new.
    if (nodes) _nodes = *nodes;
    // restart reads _mode, so the properties must be stored first.
    setProperties(speed_, mode, autoRotate);
    if (!_nodes.empty()) restart();
    return this;
}

VxPath* VxPath::restart() {
    finished = false;
    _firstUpdate = true;
    active = !_nodes.empty();
    if (!active) return this;
    if (_mode == BACKWARD || _mode == LOOP_BACKWARD) {
        nodeIndex = static_cast<Int>(_nodes.size()) - 1;
        _inc = -1;
    } else {
        nodeIndex = 0;
        _inc = 1;
    }
    return this;
}

// Places the object on the chosen node and heads for the one after it. This goes through
// advancePath, so it can end the path: with three nodes going forward, setNode(2) snaps to the
// last one, finishes and fires onComplete.
void VxPath::setNode(Int index) {
    Int last = static_cast<Int>(_nodes.size()) - 1;
    if (index < 0) index = 0;
    if (index > last) index = last;
    nodeIndex = index;
    advancePath(true);
}

void VxPath::placeScratch(VxObject* o) {
    VxPoint* p = scratchPoint();
    p->set(o->x, o->y);
    if (autoCenter) p->add(o->get_width() * 0.5, o->get_height() * 0.5);
}

void VxPath::update(Float elapsed) {
    Ref<VxObject> o = object.lock();
    if (!o || !o->velocity) return;
    // onComplete, run from advancePath, may drop the last outside reference; this one keeps the
    // path alive until update returns.
    Ref<VxPath> self(this);
    if (_nodes.empty()) {
        // The nodes went while the path ran: nothing is left to follow.
        cancel();
        return;
    }
    // The list may have shrunk or been replaced while the path ran.
    Int last = static_cast<Int>(_nodes.size()) - 1;
    if (nodeIndex < 0) nodeIndex = 0;
    if (nodeIndex > last) nodeIndex = last;

    if (_firstUpdate) {
        _wasObjectImmovable = o->immovable;
        o->set_immovable(true);
        _firstUpdate = false;
    }
    VxPoint* p = scratchPoint();
    placeScratch(o.get());
    Ref<VxPoint> node = _nodes[nodeIndex];
    Float distance;
    if (_mode & HORIZONTAL_ONLY)
        distance = std::fabs(node->x - p->x);
    else if (_mode & VERTICAL_ONLY)
        distance = std::fabs(node->y - p->y);
    else
        distance = std::sqrt((node->x - p->x) * (node->x - p->x) + (node->y - p->y) * (node->y - p->y));
    // A gap shorter than one step would be overshot. At speed 100 and elapsed 0.02 the step is 2,
    // so a gap of 1.5 snaps.
    if (distance < speed * elapsed) node = advancePath(true);

    // onComplete may have detached the object or changed the speed, so both are checked again.
    o = object.lock();
    if (!o || !o->velocity || speed == 0) return;
    if (node) {
        // A snap moves the object, so its reference point has to be taken again.
        placeScratch(o.get());
        // Holds at the end of a plain forward path, where advancePath returns the node just
        // snapped onto.
        if (std::fabs(p->x - node->x) <= num::EPSILON && std::fabs(p->y - node->y) <= num::EPSILON)
            o->velocity->set(0, 0);
        else
            calculateVelocity(node, (_mode & HORIZONTAL_ONLY) != 0, (_mode & VERTICAL_ONLY) != 0);
    }
    if (_autoRotate) {
        o->angularVelocity = 0;
        o->angularAcceleration = 0;
        o->set_angle(angle);
    }
    // calculateVelocity may just have set a speed, as on a horizontal-only path whose last node
    // lies at another y, so a finished path is stopped here.
    if (finished) cancel();
}

// Reads the scratch point, so placeScratch must have run for this object first. An axis-only mode
// leaves the velocity on the other axis untouched.
void VxPath::calculateVelocity(const Ref<VxPoint>& node, Bool horizontalOnly, Bool verticalOnly) {
    Ref<VxObject> o = object.lock();
    if (!o || !o->velocity) return;
    VxPoint* p = scratchPoint();
    if (horizontalOnly || p->y == node->y) {
        o->velocity->set_x(node->x > p->x ? speed : -speed);
        angle = o->velocity->x < 0 ? -90 : 90;
        if (!horizontalOnly) o->velocity->set_y(0);
    } else if (verticalOnly || p->x == node->x) {
        o->velocity->set_y(node->y > p->y ? speed : -speed);
        angle = o->velocity->y < 0 ? 0 : 180;
        if (!verticalOnly) o->velocity->set_x(0);
    } else {
        // Angle 0 points up, which is negative y, so (0, -speed) turned by the angle aims at the
        // node; at speed 100 and 45 degrees that is about (70.7, -70.7).
        angle = p->angleBetween(node);
        o->velocity->set(0, -speed);
        o->velocity->rotate(VxPoint::weak(0, 0), angle);
    }
}

Ref<VxPoint> VxPath::advancePath(Bool snap) {
    const Int length = static_cast<Int>(_nodes.size());
    if (snap && nodeIndex >= 0 && nodeIndex < length) {
        if (Ref<VxObject> o = object.lock()) {
            const Ref<VxPoint>& node = _nodes[nodeIndex];
            if (!(_mode & VERTICAL_ONLY)) {
                o->set_x(node->x);
                // Half the size is taken off to centre the object on the node: node x 100 and
                // width 32 give x 84.
                if (autoCenter) o->set_x(o->x - o->get_width() * 0.5);
            }
            if (!(_mode & HORIZONTAL_ONLY)) {
                o->set_y(node->y);
                if (autoCenter) o->set_y(o->y - o->get_height() * 0.5);
            }
        }
    }
    nodeIndex += _inc;
    Bool reachedEnd = false;
    if (_mode & BACKWARD) {
        if (nodeIndex < 0) {
            nodeIndex = 0;
            onEnd();
            reachedEnd = true;
        }
    } else if (_mode & LOOP_FORWARD) {
        if (nodeIndex >= length) {
            nodeIndex = 0;
            reachedEnd = true;
        }
    } else if (_mode & LOOP_BACKWARD) {
        if (nodeIndex < 0) {
            nodeIndex = length - 1;
            if (nodeIndex < 0) nodeIndex = 0;
            reachedEnd = true;
        }
    } else if (_mode & YOYO) {
        if (_inc > 0 && nodeIndex >= length) {
            // Turns back without visiting the end node twice: with three nodes the index reaches 3
            // and becomes 1. A single node gives -1, which is raised to 0.
            nodeIndex = length - 2;
            if (nodeIndex < 0) nodeIndex = 0;
            _inc = -_inc;
            reachedEnd = true;
        } else if (_inc <= 0 && nodeIndex < 0) {
            nodeIndex = 1 < length ? 1 : length - 1;
            if (nodeIndex < 0) nodeIndex = 0;
            _inc = -_inc;
            reachedEnd = true;
        }
    } else if (nodeIndex >= length) {
        nodeIndex = length - 1;
        onEnd();
        reachedEnd = true;
    }
    if (reachedEnd && onComplete) {
        // Runs from a copy, since the callback may replace or clear onComplete while it executes.
        auto callback = onComplete;
        callback(this);
    }
    // The size is read afresh because the callback may have edited the list or restarted the path;
    // after a restart this is the new first node.
    return nodeIndex >= 0 && nodeIndex < static_cast<Int>(_nodes.size()) ? _nodes[nodeIndex] : nullptr;
}

void VxPath::onEnd() {
    finished = true;
    active = false;
    if (_wasObjectImmovable) {
        if (Ref<VxObject> o = object.lock()) o->set_immovable(*_wasObjectImmovable);
    }
    // Emptied so that a second call, such as cancel after advancePath has ended the path, does not
    // write the old setting again.
    _wasObjectImmovable.reset();
}

// Marks the path finished and halts the object, but does not call onComplete.
VxPath* VxPath::cancel() {
    onEnd();
    if (Ref<VxObject> o = object.lock())
        if (o->velocity) o->velocity->set(0, 0);
    return this;
}

void VxPath::destroy() {
    VxDestroyUtil::putArray(_nodes);
    object = nullptr;
    onComplete = nullptr;
}

VxPath* VxPath::add(Float x, Float y) {
    _nodes.push_back(VxPoint::get(x, y));
    return this;
}

// A negative index adds nothing, and one past the end appends: index 7 in a list of three inserts
// at 3.
VxPath* VxPath::addAt(Float x, Float y, Int index) {
    if (index < 0) return this;
    size_t i = static_cast<size_t>(index) > _nodes.size() ? _nodes.size() : static_cast<size_t>(index);
    _nodes.insert(_nodes.begin() + static_cast<std::ptrdiff_t>(i), VxPoint::get(x, y));
    return this;
}

// With asReference the caller's own point joins the list, so moving it later moves the node;
// otherwise its coordinates are copied into another point.
VxPath* VxPath::addPoint(const Ref<VxPoint>& node, Bool asReference) {
    if (!node) return this;
    _nodes.push_back(asReference ? node : VxPoint::get(node->x, node->y));
    return this;
}

VxPath* VxPath::addPointAt(const Ref<VxPoint>& node, Int index, Bool asReference) {
    if (!node || index < 0) return this;
    size_t i = static_cast<size_t>(index) > _nodes.size() ? _nodes.size() : static_cast<size_t>(index);
    _nodes.insert(_nodes.begin() + static_cast<std::ptrdiff_t>(i),
                  asReference ? node : VxPoint::get(node->x, node->y));
    return this;
}

Ref<VxPoint> VxPath::remove(const Ref<VxPoint>& node) {
    for (size_t i = 0; i < _nodes.size(); ++i) {
        if (_nodes[i] != node) continue;
        _nodes.erase(_nodes.begin() + static_cast<std::ptrdiff_t>(i));
        return node;
    }
    return nullptr;
}

// Negative indexes count from the end and stop at the first node: with three nodes, -1 removes
// index 2 and -5 removes index 0. An index past the end removes the last node.
Ref<VxPoint> VxPath::removeAt(Int index) {
    if (_nodes.empty()) return nullptr;
    const Int length = static_cast<Int>(_nodes.size());
    if (index >= length - 1) {
        Ref<VxPoint> p = _nodes.back();
        _nodes.pop_back();
        return p;
    }
    if (index < 0) {
        index = length + index;
        if (index < 0) index = 0;
    }
    Ref<VxPoint> p = _nodes[index];
    _nodes.erase(_nodes.begin() + index);
    return p;
}

Ref<VxPoint> VxPath::head() const { return _nodes.empty() ? nullptr : _nodes.front(); }
Ref<VxPoint> VxPath::tail() const { return _nodes.empty() ? nullptr : _nodes.back(); }

}  // namespace vexel
