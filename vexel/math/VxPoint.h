#pragma once

#include <functional>

#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "vexel/VxTypes.h"
#include "vexel/util/VxPool.h"

namespace vexel {

class VxRect;

// A 2D point or vector, recycled through a pool. Take one with get() and give it back
// with put(); a point from weak() is meant for one argument: the operation receiving it
// puts it back after reading it (unless the operation's name ends in "Weak").
// Points are shared objects held by Ref; they are never deleted by hand.
//
// Every change of a coordinate goes through the virtual set_x / set_y (or set), so a
// subclass sees each one.
//
// One base, so one table pointer: with the flags in the shared base's padding the
// coordinates follow 24 bytes of header, and the points an object keeps in its own memory
// pack their coordinates close together.
class VxPoint : public RefCounted {
private:
    // Set by weak(), cleared by put(). First, so that they fill the shared base's padding.
    Bool _weak = false;
    // Written by get() and put().
    Bool _inPool = false;

public:
    Float x = 0;
    Float y = 0;

    static Ref<VxPoint> get(Float x = 0, Float y = 0);
    static Ref<VxPoint> weak(Float x = 0, Float y = 0);
    static VxPool<VxPoint>& get_pool();

    // A point outside the pool; it enters the pool on its first put().
    explicit VxPoint(Float x = 0, Float y = 0);
    VxPoint(const VxPoint&) = delete;
    VxPoint& operator=(const VxPoint&) = delete;

    // Back to the pool (an object's own point never goes there).
    virtual void put();
    // Whether the point currently sits in its pool.
    Bool inPool() const { return _inPool; }
    void putWeak() {
        if (_weak) put();
    }
    // Whether the point came from weak() and has not been taken over or put back.
    Bool isWeak() const { return _weak; }
    // Takes a weak point over: it is no longer a one-use argument.
    void keep() { _weak = false; }
    virtual VxPoint* set(Float x = 0, Float y = 0);
    // Nothing to let go of; a subclass may hold more.
    virtual void destroy() {}
    virtual Float set_x(Float value);
    virtual Float set_y(Float value);

    VxPoint* add(Float x = 0, Float y = 0);
    VxPoint* addPoint(const Ref<VxPoint>& point);
    VxPoint* addPointWeak(const Ref<VxPoint>& point);
    VxPoint* subtract(Float x = 0, Float y = 0);
    VxPoint* subtractPoint(const Ref<VxPoint>& point);
    VxPoint* subtractPointWeak(const Ref<VxPoint>& point);
    VxPoint* scale(Float factor);

    VxPoint* copyFrom(const Ref<VxPoint>& point);
    // Gives this point's coordinates to `point` (a new pooled point when null) and
    // returns it; the destination is never put back.
    Ref<VxPoint> copyTo(Ref<VxPoint> point = nullptr);
    VxPoint* copyFromFlash(const platform::Point& flashPoint);
    platform::Point copyToFlash() const { return {x, y}; }
    platform::Point& copyToFlash(platform::Point& flashPoint) const;
    platform::Point& addToFlash(platform::Point& flashPoint) const;
    platform::Point& subtractFromFlash(platform::Point& flashPoint) const;

    // Inclusive on all four edges.
    bool inCoords(Float rectX, Float rectY, Float rectWidth, Float rectHeight) const;
    // Inclusive on all four edges; `rect` is not put back even when weak.
    bool inRect(const Ref<VxRect>& rect) const;

    Float distanceTo(const Ref<VxPoint>& point);
    VxPoint* floor();
    VxPoint* ceil();
    VxPoint* round();
    // Rotates about `pivot` by `angle` degrees, with the engine's fast sine and cosine.
    VxPoint* rotate(const Ref<VxPoint>& pivot, Float angle);
    // Degrees from straight up, clockwise on screen, in (-180, 180]; a fast
    // approximation of the arctangent.
    Float angleBetween(const Ref<VxPoint>& point);
    // A new pooled copy, to be used as a VxVector.
    Ref<VxPoint> toVector() const { return get(x, y); }
    // Both coordinates within 0.0000001.
    bool equals(const Ref<VxPoint>& point);
    VxPoint* transform(const platform::Matrix& matrix);
    String toString() const;
};

// A point that tells its owner of every change. It never enters the pool; its owner
// releases it with destroy(), which drops the callbacks.
class VxCallbackPoint : public VxPoint {
public:
    using Callback = std::function<void(VxPoint&)>;

    // With only an X callback, it also serves for Y and for set().
    explicit VxCallbackPoint(Callback setXCallback, Callback setYCallback = nullptr,
                             Callback setXYCallback = nullptr);

    void put() override {}
    VxPoint* set(Float x = 0, Float y = 0) override;
    void destroy() override;
    Float set_x(Float value) override;
    Float set_y(Float value) override;

private:
    Callback _setXCallback;
    Callback _setYCallback;
    Callback _setXYCallback;
};

}  // namespace vexel
