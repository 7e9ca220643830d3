#pragma once

#include "platform/geom/Rectangle.h"
#include "vexel/VxTypes.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/IVxPooled.h"
#include "vexel/util/VxPool.h"

namespace vexel {

// An axis-aligned rectangle, recycled through a pool like VxPoint: get() / put(), and
// weak() for a rectangle that the receiving operation puts back after reading it.
// Width and height may be negative; nothing normalises them.
class VxRect : public RefCounted, public IVxPooled {
private:
    // Set by weak(), cleared by put(). First, so that it fills the pooled base's padding.
    Bool _weak = false;

public:
    Float x = 0;
    Float y = 0;
    Float width = 0;
    Float height = 0;

    static Ref<VxRect> get(Float x = 0, Float y = 0, Float width = 0, Float height = 0);
    static Ref<VxRect> weak(Float x = 0, Float y = 0, Float width = 0, Float height = 0);
    static VxPool<VxRect>& get_pool();

    // A rectangle outside the pool; it enters the pool on its first put().
    explicit VxRect(Float x = 0, Float y = 0, Float width = 0, Float height = 0)
        : x(x), y(y), width(width), height(height) {}
    VxRect(const VxRect&) = delete;
    VxRect& operator=(const VxRect&) = delete;

    void put() override;
    void putWeak() {
        if (_weak) put();
    }
    // Whether the rectangle came from weak() and has not been taken over or put back.
    Bool isWeak() const { return _weak; }
    // Takes a weak rectangle over: it is no longer a one-use argument.
    void keep() { _weak = false; }
    void destroy() override {}

    // Edges. Moving the left or top edge keeps the opposite edge in place.
    Float get_left() const { return x; }
    Float set_left(Float value);
    Float get_right() const { return x + width; }
    Float set_right(Float value);
    Float get_top() const { return y; }
    Float set_top(Float value);
    Float get_bottom() const { return y + height; }
    Float set_bottom(Float value);
    bool get_isEmpty() const { return width == 0 || height == 0; }

    VxRect* setSize(Float width, Float height);
    VxRect* setPosition(Float x, Float y);
    VxRect* set(Float x, Float y, Float width, Float height);

    VxRect* copyFrom(const Ref<VxRect>& rect);
    // Gives this rectangle's values to `rect`, puts it back if weak, and returns it.
    Ref<VxRect> copyTo(const Ref<VxRect>& rect);
    VxRect* copyFromFlash(const platform::Rectangle& flashRect);
    platform::Rectangle copyToFlash() const { return {x, y, width, height}; }
    platform::Rectangle& copyToFlash(platform::Rectangle& flashRect) const;

    // Touching edges do not overlap.
    bool overlaps(const Ref<VxRect>& rect);
    // Inclusive on all four edges.
    bool containsPoint(const Ref<VxPoint>& point);
    // `union` is a C++ keyword.
    VxRect* union_(const Ref<VxRect>& rect);
    VxRect* floor();
    VxRect* ceil();
    VxRect* round();
    VxRect* fromTwoPoints(const Ref<VxPoint>& point1, const Ref<VxPoint>& point2);
    VxRect* unionWithPoint(const Ref<VxPoint>& point);
    VxRect* offset(Float offsetX, Float offsetY);

    // The bounding box of this rectangle rotated by `angle` degrees about `origin`
    // (relative to the top-left corner; (0, 0) when null). `result` may be this.
    Ref<VxRect> getRotatedBounds(Float angle, Ref<VxPoint> origin = nullptr, Ref<VxRect> result = nullptr);
    // Each value within 0.0000001.
    bool equals(const Ref<VxRect>& rect);
    // The overlap written into `result` (a new pooled rectangle when null). Rectangles
    // that only touch, or do not meet, leave `result` as it was.
    Ref<VxRect> intersection(const Ref<VxRect>& rect, Ref<VxRect> result = nullptr);
    String toString() const;
};

}  // namespace vexel
