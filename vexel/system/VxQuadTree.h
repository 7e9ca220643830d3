#pragma once

#include <functional>

#include "vexel/VxTypes.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/VxLinkedList.h"

namespace vexel {

class VxBasic;
class VxObject;

// The spatial index of the overlap and collide queries: a rectangle cut into quadrants down
// to a minimum size, each node listing the objects of list A (the first object or group) and
// list B (the second) that it holds. A tree is taken from the node pool, loaded, executed and
// destroyed within one query.
//
// Every object held in a node is also held in the same list of every descendant, so a pair
// held together in several nodes is tested, and its callbacks run, once in each of them.
// The statics are the working registers of the one query in progress: queries do not nest.
class VxQuadTree : public VxRect {
    // VxG::overlap marks the query in progress.
    friend class VxG;

public:
    using NotifyCallback = std::function<void(VxObject*, VxObject*)>;
    using ProcessCallback = std::function<Bool(VxObject*, VxObject*)>;

    static constexpr Int A_LIST = 0;
    static constexpr Int B_LIST = 1;

    // Divisions of the root; set before a root is made (values below 1 count as 1).
    static Int divisions;

private:
    // The minimum node size, set by a root's reset for all its descendants.
    static Int _min;
    static VxObject* _object;
    static Float _objectLeftEdge;
    static Float _objectTopEdge;
    static Float _objectRightEdge;
    static Float _objectBottomEdge;
    static Int _list;
    static Bool _useBothLists;
    static ProcessCallback _processingCallback;
    static NotifyCallback _notifyCallback;
    static VxLinkedList* _iterator;
    static Float _objectHullX;
    static Float _objectHullY;
    static Float _objectHullWidth;
    static Float _objectHullHeight;
    static Float _checkObjectHullX;
    static Float _checkObjectHullY;
    static Float _checkObjectHullWidth;
    static Float _checkObjectHullHeight;
    static Ref<VxQuadTree> _cachedTreesHead;
    static Int _NUM_CACHED_QUAD_TREES;
    // A query is running (set by VxG::overlap, which refuses to start another meanwhile).
    static Bool _running;

public:
    Bool exists = false;

private:
    Bool _canSubdivide = false;
    VxLinkedList* _headA = nullptr;
    VxLinkedList* _tailA = nullptr;
    VxLinkedList* _headB = nullptr;
    VxLinkedList* _tailB = nullptr;
    Ref<VxQuadTree> _northWestTree;
    Ref<VxQuadTree> _northEastTree;
    Ref<VxQuadTree> _southEastTree;
    Ref<VxQuadTree> _southWestTree;
    Float _leftEdge = 0;
    Float _rightEdge = 0;
    Float _topEdge = 0;
    Float _bottomEdge = 0;
    Float _halfWidth = 0;
    Float _halfHeight = 0;
    Float _midpointX = 0;
    Float _midpointY = 0;

public:
    // The next node of the free stack while pooled.
    Ref<VxQuadTree> next;

    VxQuadTree(Float x, Float y, Float width, Float height, VxQuadTree* parent = nullptr);
    ~VxQuadTree() override;

    // The minimum node size of the current tree; the nodes in the free stack.
    static Int get_min() { return _min; }
    static Int get_numCached() { return _NUM_CACHED_QUAD_TREES; }
    // The node is larger than the minimum size: objects that fit a quadrant go down.
    Bool get_canSubdivide() const { return _canSubdivide; }
    // The first item of list A or B (null when empty).
    const VxLinkedList* get_head(Int list) const { return list == A_LIST ? _headA : _headB; }
    // The quadrants (null where none was made).
    const Ref<VxQuadTree>& get_northWest() const { return _northWestTree; }
    const Ref<VxQuadTree>& get_northEast() const { return _northEastTree; }
    const Ref<VxQuadTree>& get_southEast() const { return _southEastTree; }
    const Ref<VxQuadTree>& get_southWest() const { return _southWestTree; }

    // A node from the free stack (reset to the rectangle), or a new one.
    static Ref<VxQuadTree> recycle(Float x, Float y, Float width, Float height, VxQuadTree* parent = nullptr);
    // Frees every pooled node.
    static void clearCache();

    void reset(Float x, Float y, Float width, Float height, VxQuadTree* parent = nullptr);
    void load(VxBasic* objectOrGroup1, VxBasic* objectOrGroup2 = nullptr,
              NotifyCallback notifyCallback = nullptr, ProcessCallback processCallback = nullptr);
    void add(VxBasic* objectOrGroup, Int list);
    void addObject();
    void addToList();
    // Tests the pairs of every node; true when any pair counted.
    Bool execute();
    Bool overlapNode();
    // Returns the node, its lists and its children to their pools; nothing for a node
    // already there.
    void destroy() override;
    // A tree goes back to its own pool, never to the rectangles'.
    void put() override { destroy(); }

private:
    // The object as the tree sees it: only objects that exist and collide are added.
    void addSingle(VxObject* object);
    Ref<VxQuadTree>& child(Ref<VxQuadTree>& slot, Float x, Float y);
};

}  // namespace vexel
