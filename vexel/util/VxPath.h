#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

class VxObject;

// Moves an object along a list of nodes at a constant speed by setting its velocity
// towards the current node and snapping it onto each node it reaches. The node points
// are shared with whoever gave them, and destroy returns every node to the point pool,
// nodes given by reference included.
class VxPath : public RefCounted, public IVxDestroyable {
public:
    using Nodes = std::vector<Ref<VxPoint>>;

    static constexpr Int FORWARD = 0x000000;
    static constexpr Int BACKWARD = 0x000001;
    static constexpr Int LOOP_FORWARD = 0x000010;
    static constexpr Int LOOP_BACKWARD = 0x000100;
    static constexpr Int YOYO = 0x001000;
    static constexpr Int HORIZONTAL_ONLY = 0x010000;
    static constexpr Int VERTICAL_ONLY = 0x100000;

    // The nodes are shared, not copied.
    explicit VxPath(const Nodes* nodes = nullptr);
    ~VxPath() override;

private:
    Nodes _nodes;

public:
    Float speed = 0;
    // Degrees: 0 up, 90 right, 180 down, -90 left.
    Float angle = 0;
    Bool autoCenter = true;
    Bool active = false;
    std::function<void(VxPath*)> onComplete;
    Int nodeIndex = 0;
    Bool finished = false;

private:
    Int _mode = FORWARD;
    Int _inc = 1;
    Bool _autoRotate = false;
    std::optional<Bool> _wasObjectImmovable;
    Bool _firstUpdate = false;

public:
    // The object following the path, set by its path property. Not kept alive by the path.
    WeakRef<VxObject> object;

    const Nodes& get_nodes() const { return _nodes; }
    // Null keeps the current nodes.
    const Nodes& set_nodes(const Nodes* nodes);

    VxPath* reset();
    VxPath* setProperties(Float speed = 100, Int mode = FORWARD, Bool autoRotate = false);
    VxPath* start(const Nodes* nodes = nullptr, Float speed = 100, Int mode = FORWARD,
                  Bool autoRotate = false, Bool nodesAsReference = false);
    VxPath* restart();
    void setNode(Int nodeIndex);
    void update(Float elapsed);
    void calculateVelocity(const Ref<VxPoint>& node, Bool horizontalOnly, Bool verticalOnly);
    Ref<VxPoint> advancePath(Bool snap = true);
    VxPath* cancel();
    void onEnd();
    void destroy() override;

    VxPath* add(Float x, Float y);
    VxPath* addAt(Float x, Float y, Int index);
    VxPath* addPoint(const Ref<VxPoint>& node, Bool asReference = false);
    VxPath* addPointAt(const Ref<VxPoint>& node, Int index, Bool asReference = false);
    Ref<VxPoint> remove(const Ref<VxPoint>& node);
    Ref<VxPoint> removeAt(Int index);
    Ref<VxPoint> head() const;
    Ref<VxPoint> tail() const;

private:
    // Shared scratch: the object's reference point.
    static VxPoint* scratchPoint();
    void placeScratch(VxObject* o);
};

}  // namespace vexel
