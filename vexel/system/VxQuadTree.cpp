/*
 * Finds overlapping pairs by sorting objects into nested quadrants and comparing only those listed
 * in the same node. load flattens groups through add, addSingle puts one object's bounds in the
 * static registers, and addObject carries it down until addToList stores it. execute then walks
 * the lists node by node, with overlapNode testing one object against the rest of a list and
 * running the callbacks. The order is root reset, load, execute, destroy, since the minimum size,
 * the callbacks and the current object are shared by the whole tree.
 */
#include "vexel/system/VxQuadTree.h"

#include <algorithm>
#include <cmath>

#include "vexel/VxObject.h"
#include "vexel/group/VxTypedGroupBase.h"

namespace vexel {

Int VxQuadTree::divisions = 6;
Int VxQuadTree::_min = 0;
VxObject* VxQuadTree::_object = nullptr;
Float VxQuadTree::_objectLeftEdge = 0;
Float VxQuadTree::_objectTopEdge = 0;
Float VxQuadTree::_objectRightEdge = 0;
Float VxQuadTree::_objectBottomEdge = 0;
Int VxQuadTree::_list = A_LIST;
Bool VxQuadTree::_useBothLists = false;
VxQuadTree::ProcessCallback VxQuadTree::_processingCallback;
VxQuadTree::NotifyCallback VxQuadTree::_notifyCallback;
VxLinkedList* VxQuadTree::_iterator = nullptr;
Float VxQuadTree::_objectHullX = 0;
Float VxQuadTree::_objectHullY = 0;
Float VxQuadTree::_objectHullWidth = 0;
Float VxQuadTree::_objectHullHeight = 0;
Float VxQuadTree::_checkObjectHullX = 0;
Float VxQuadTree::_checkObjectHullY = 0;
Float VxQuadTree::_checkObjectHullWidth = 0;
Float VxQuadTree::_checkObjectHullHeight = 0;
Ref<VxQuadTree> VxQuadTree::_cachedTreesHead;
Int VxQuadTree::_NUM_CACHED_QUAD_TREES = 0;
Bool VxQuadTree::_running = false;

namespace {

// Pooled nodes go with the process, before the statics above.
struct ReleaseAtExit {
    ~ReleaseAtExit() { VxQuadTree::clearCache(); }
} releaseAtExit;

// Appends to a list given by its tail: the empty list's item is filled, else a new item
// becomes the tail.
void append(VxLinkedList*& tail, VxObject* object) {
    if (tail->object) {
        VxLinkedList* item = VxLinkedList::recycle();
        tail->next = item;
        tail = item;
    }
    tail->object = Ref<VxObject>(object);
}

// Gives a new child its own items for the objects its parent already lists, in the same order. An
// empty list is one item without object, so there is nothing to copy.
void copyList(const VxLinkedList* from, VxLinkedList*& tail) {
    if (!from->object) return;
    for (const VxLinkedList* item = from; item; item = item->next) append(tail, item->object.get());
}

// The object's swept hull: where it was at the last update and where it is now.
void hull(VxObject& o, Float& x, Float& y, Float& width, Float& height) {
    // Moving from x 10 to x 14 with width 16 gives a hull from 10 with width 4 + 16 = 20, so it
    // covers both positions. Without a last position the hull is the current bounds.
    const Float lastX = o.last ? o.last->x : o.x;
    const Float lastY = o.last ? o.last->y : o.y;
    x = std::min(o.x, lastX);
    y = std::min(o.y, lastY);
    width = std::fabs(o.x - lastX) + o.get_width();
    height = std::fabs(o.y - lastY) + o.get_height();
}

Bool collides(const VxObject& o) { return o.exists && o.allowCollisions.value > 0; }

}  // namespace

VxQuadTree::VxQuadTree(Float x_, Float y_, Float width_, Float height_, VxQuadTree* parent)
    : VxRect(x_, y_, width_, height_) {
    reset(x_, y_, width_, height_, parent);
}

// destroy leaves both heads null, so lists are given back here only for a node released without
// it.
VxQuadTree::~VxQuadTree() {
    if (_headA) _headA->destroy();
    if (_headB) _headB->destroy();
}

Ref<VxQuadTree> VxQuadTree::recycle(Float x, Float y, Float width, Float height, VxQuadTree* parent) {
    if (!_cachedTreesHead) return makeRef<VxQuadTree>(x, y, width, height, parent);
    Ref<VxQuadTree> node = std::move(_cachedTreesHead);
    _cachedTreesHead = std::move(node->next);
    --_NUM_CACHED_QUAD_TREES;
    // A pooled node has no lists and still carries its old rectangle, so it must be reset before
    // use.
    node->reset(x, y, width, height, parent);
    return node;
}

void VxQuadTree::clearCache() {
    // One node at a time, so that releasing the stack never recurses down its length.
    while (_cachedTreesHead) {
        Ref<VxQuadTree> node = std::move(_cachedTreesHead);
        _cachedTreesHead = std::move(node->next);
    }
    _NUM_CACHED_QUAD_TREES = 0;
}

// Needs a new node or one emptied by destroy, because the list heads and children are overwritten,
// not released. A child keeps the minimum size its root computed.
void VxQuadTree::reset(Float x_, Float y_, Float width_, Float height_, VxQuadTree* parent) {
    x = x_;
    y = y_;
    width = width_;
    height = height_;
    exists = true;
    _headA = _tailA = VxLinkedList::recycle();
    _headB = _tailB = VxLinkedList::recycle();

    if (parent) {
        copyList(parent->_headA, _tailA);
        copyList(parent->_headB, _tailB);
    } else {
        static Int warnedDivisions = 1;
        Int d = divisions;
        if (d < 1) {
            // Warns once for a run of the same bad value: 0 is reported, a second 0 is not, and a
            // following -1 is reported again.
            if (d != warnedDivisions) {
                VX_TRACE("VxQuadTree", "reset",
                         "divisions must be at least 1, not " + num::toString(d) + "; 1 is used");
                warnedDivisions = d;
            }
            d = 1;
        }
        // Kept at 1 or more so that subdivision always ends, also for world bounds too large
        // or too small for the integer minimum.
        const Float minimum = std::floor((width + height) / (2.0 * d));
        // A root of 640 by 480 with 6 divisions gets floor(1120 / 12) = 93. std::clamp would let a
        // NaN through, so that is caught first; the finite test below then stops such a node from
        // subdividing.
        _min = std::isnan(minimum) ? 0 : num::toInt(std::clamp(minimum, 1.0, 2147483647.0));
    }
    // With a minimum of 93, nodes of 640 by 480, 320 by 240 and 160 by 120 may split, and 80 by 60
    // is a leaf. Halving never shrinks an infinite side, so those nodes must not split.
    _canSubdivide = (width > _min || height > _min) && std::isfinite(width) && std::isfinite(height);

    _northWestTree = nullptr;
    _northEastTree = nullptr;
    _southEastTree = nullptr;
    _southWestTree = nullptr;
    _leftEdge = x;
    _rightEdge = x + width;
    _halfWidth = width * 0.5;
    _midpointX = _leftEdge + _halfWidth;
    _topEdge = y;
    _bottomEdge = y + height;
    _halfHeight = height * 0.5;
    _midpointY = _topEdge + _halfHeight;
}

void VxQuadTree::load(VxBasic* objectOrGroup1, VxBasic* objectOrGroup2, NotifyCallback notifyCallback,
                      ProcessCallback processCallback) {
    add(objectOrGroup1, A_LIST);
    // Without a second object or group, list A is later compared with itself.
    if (objectOrGroup2) {
        add(objectOrGroup2, B_LIST);
        _useBothLists = true;
    } else {
        _useBothLists = false;
    }
    _notifyCallback = std::move(notifyCallback);
    _processingCallback = std::move(processCallback);
}

void VxQuadTree::add(VxBasic* objectOrGroup, Int list) {
    _list = list;
    if (VxTypedGroupBase* group = VxTypedGroupBase::resolveGroup(objectOrGroup)) {
        const Int length = group->length;
        for (Int i = 0; i < length; ++i) {
            VxBasic* member = group->basicMemberAt(i);
            if (!member || !member->exists) continue;
            // A nested group contributes its members to the same list, not itself. Having passed
            // the check above, it exists; a group that does not is skipped with all its members.
            if (VxTypedGroupBase::resolveGroup(member))
                add(member, list);
            else if (auto* object = dynamic_cast<VxObject*>(member))
                addSingle(object);
        }
    } else if (auto* object = dynamic_cast<VxObject*>(objectOrGroup)) {
        addSingle(object);
    }
}

void VxQuadTree::addSingle(VxObject* object) {
    _object = object;
    if (!object->exists || object->allowCollisions.value == 0) return;
    // The edges are set once here and read by addObject at every depth. They are the current
    // bounds, whereas overlapNode compares swept hulls.
    _objectLeftEdge = object->x;
    _objectTopEdge = object->y;
    _objectRightEdge = object->x + object->get_width();
    _objectBottomEdge = object->y + object->get_height();
    addObject();
}

Ref<VxQuadTree>& VxQuadTree::child(Ref<VxQuadTree>& slot, Float childX, Float childY) {
    // Quadrants are made only when an object first reaches them. Passing this node as the parent
    // makes reset copy the objects already listed here, which the new child must hold too.
    if (!slot) slot = recycle(childX, childY, _halfWidth, _halfHeight, this);
    return slot;
}

void VxQuadTree::addObject() {
    // The descent ends at a leaf, or where the object covers the whole node and would reach every
    // quadrant anyway.
    if (!_canSubdivide || (_leftEdge >= _objectLeftEdge && _rightEdge <= _objectRightEdge &&
                           _topEdge >= _objectTopEdge && _bottomEdge <= _objectBottomEdge)) {
        addToList();
        return;
    }

    // A complete fit in one quadrant.
    if (_objectLeftEdge > _leftEdge && _objectRightEdge < _midpointX) {
        // The comparisons are strict, so an object touching a quadrant's border is left to the
        // overlap tests further down.
        if (_objectTopEdge > _topEdge && _objectBottomEdge < _midpointY) {
            child(_northWestTree, _leftEdge, _topEdge)->addObject();
            return;
        }
        if (_objectTopEdge > _midpointY && _objectBottomEdge < _bottomEdge) {
            child(_southWestTree, _leftEdge, _midpointY)->addObject();
            return;
        }
    }
    if (_objectLeftEdge > _midpointX && _objectRightEdge < _rightEdge) {
        if (_objectTopEdge > _topEdge && _objectBottomEdge < _midpointY) {
            child(_northEastTree, _midpointX, _topEdge)->addObject();
            return;
        }
        if (_objectTopEdge > _midpointY && _objectBottomEdge < _bottomEdge) {
            child(_southEastTree, _midpointX, _midpointY)->addObject();
            return;
        }
    }

    // Every quadrant the object overlaps.
    if (_objectRightEdge > _leftEdge && _objectLeftEdge < _midpointX && _objectBottomEdge > _topEdge &&
        _objectTopEdge < _midpointY)
        child(_northWestTree, _leftEdge, _topEdge)->addObject();
    // These tests are not exclusive: with the midpoint at 320, an object from 310 to 326 enters
    // both the western and the eastern quadrants. One wholly outside the node matches none and is
    // not listed.
    if (_objectRightEdge > _midpointX && _objectLeftEdge < _rightEdge && _objectBottomEdge > _topEdge &&
        _objectTopEdge < _midpointY)
        child(_northEastTree, _midpointX, _topEdge)->addObject();
    if (_objectRightEdge > _midpointX && _objectLeftEdge < _rightEdge && _objectBottomEdge > _midpointY &&
        _objectTopEdge < _bottomEdge)
        child(_southEastTree, _midpointX, _midpointY)->addObject();
    if (_objectRightEdge > _leftEdge && _objectLeftEdge < _midpointX && _objectBottomEdge > _midpointY &&
        _objectTopEdge < _bottomEdge)
        child(_southWestTree, _leftEdge, _midpointY)->addObject();
}

void VxQuadTree::addToList() {
    append(_list == A_LIST ? _tailA : _tailB, _object);
    if (!_canSubdivide) return;
    // Children made earlier copied the lists before this object came, so it is passed on to them.
    // Otherwise a large object held here would never meet the small ones stored below.
    for (VxQuadTree* node :
         {_northWestTree.get(), _northEastTree.get(), _southEastTree.get(), _southWestTree.get()})
        if (node) node->addToList();
}

Bool VxQuadTree::execute() {
    Bool result = false;
    if (_headA->object) {
        for (VxLinkedList* item = _headA; item; item = item->next) {
            _object = item->object.get();
            // With one list, starting after the current item takes each pair once: A, B, C gives
            // AB, AC and BC. The last item then has a null iterator and is skipped.
            _iterator = _useBothLists ? _headB : item->next;
            // Checked again although addSingle did so, because a callback for an earlier pair may
            // have changed the object.
            if (_object && collides(*_object) && _iterator && _iterator->object && overlapNode())
                result = true;
        }
    }
    // A hit does not end the search: every child is executed, so the callbacks run for all their
    // pairs.
    for (VxQuadTree* node :
         {_northWestTree.get(), _northEastTree.get(), _southEastTree.get(), _southWestTree.get()})
        if (node && node->execute()) result = true;
    return result;
}

Bool VxQuadTree::overlapNode() {
    // Taken once for the whole walk, so a callback that moves this object does not change the
    // tests against the remaining items.
    hull(*_object, _objectHullX, _objectHullY, _objectHullWidth, _objectHullHeight);
    Bool overlapProcessed = false;
    while (_iterator) {
        VxObject* check = _iterator->object.get();
        // The same object can stand in both lists and must not be paired with itself.
        if (check && check != _object && collides(*check)) {
            hull(*check, _checkObjectHullX, _checkObjectHullY, _checkObjectHullWidth, _checkObjectHullHeight);
            // Hulls that merely touch do not count: one from 0 to 16 and one from 16 to 32 fail,
            // as 16 > 16 is false.
            if (_objectHullX + _objectHullWidth > _checkObjectHullX &&
                _objectHullX < _checkObjectHullX + _checkObjectHullWidth &&
                _objectHullY + _objectHullHeight > _checkObjectHullY &&
                _objectHullY < _checkObjectHullY + _checkObjectHullHeight) {
                // A process callback that returns false rejects the pair: it is neither counted
                // nor notified. Without one, every overlapping pair counts.
                if (!_processingCallback || _processingCallback(_object, check)) {
                    overlapProcessed = true;
                    if (_notifyCallback) _notifyCallback(_object, check);
                }
            }
        }
        // Read again: a callback that clears the iterator ends the walk.
        if (_iterator) _iterator = _iterator->next;
    }
    return overlapProcessed;
}

void VxQuadTree::destroy() {
    if (!exists) return;
    // The node may be held only by the parent's slot or the caller, so this reference keeps it
    // alive until the pool takes it over below.
    Ref<VxQuadTree> self(this);
    _headA->destroy();
    _headB->destroy();
    _headA = _headB = _tailA = _tailB = nullptr;
    for (Ref<VxQuadTree>* slot : {&_northWestTree, &_northEastTree, &_southWestTree, &_southEastTree}) {
        if (*slot) (*slot)->destroy();
        *slot = nullptr;
    }
    _object = nullptr;
    // Clearing the shared callbacks also releases whatever they captured, so nothing is held until
    // the next query.
    _processingCallback = nullptr;
    _notifyCallback = nullptr;
    exists = false;
    // Pushed after its children, so a destroyed root ends on top of the free stack and is the next
    // node recycled.
    next = std::move(_cachedTreesHead);
    _cachedTreesHead = std::move(self);
    ++_NUM_CACHED_QUAD_TREES;
}

}  // namespace vexel
