#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

// A display object with children, drawn in index order (index 0 at the back). The
// container keeps a reference to each child; a child points back to its parent only.
// A child added while it has another parent is moved. Adding that would break the tree
// throws Error: a null child, an index out of range, or an object added to itself or to
// one of its descendants. Removing or looking up what is not there does nothing (engine
// code removes descendants through their ancestors and relies on that).
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;

    bool mouseChildren = true;

    Int get_numChildren() const { return Int(children_.size()); }
    const std::vector<Ref<DisplayObject>>& children() const { return children_; }

    DisplayObject* addChild(DisplayObject* child);
    // index 0 .. numChildren.
    DisplayObject* addChildAt(DisplayObject* child, Int index);
    template <class T>
    requires std::is_base_of_v<DisplayObject, T>
    const Ref<T>& addChild(const Ref<T>& child) {
        addChild(static_cast<DisplayObject*>(child.get()));
        return child;
    }
    template <class T>
    requires std::is_base_of_v<DisplayObject, T>
    const Ref<T>& addChildAt(const Ref<T>& child, Int index) {
        addChildAt(static_cast<DisplayObject*>(child.get()), index);
        return child;
    }

    // Return the removed child, which the container no longer holds. An object that is
    // not a child is returned unchanged; an index out of range gives null.
    Ref<DisplayObject> removeChild(DisplayObject* child);
    template <class T>
    requires std::is_base_of_v<DisplayObject, T> Ref<DisplayObject> removeChild(const Ref<T>& child) {
        return removeChild(static_cast<DisplayObject*>(child.get()));
    }
    Ref<DisplayObject> removeChildAt(Int index);
    // Removes the children at beginIndex .. endIndex (inclusive, clamped to the list).
    void removeChildren(Int beginIndex = 0, Int endIndex = INT32_MAX);

    // Null when out of range.
    DisplayObject* getChildAt(Int index) const;
    // -1 when not a child.
    Int getChildIndex(const DisplayObject* child) const;
    // Nothing when not a child or the index is out of range.
    void setChildIndex(DisplayObject* child, Int index);
    // True when the object is this container or lies anywhere below it.
    bool contains(const DisplayObject* object) const;

    void renderToBitmap(BitmapRenderer& renderer, const RenderState& state) const override;

protected:
    void accumulateBounds(const Matrix& m, Rectangle& out, bool& any) const override;

private:
    std::vector<Ref<DisplayObject>> children_;

    void checkChild(const DisplayObject* child) const;
    void attach(DisplayObject* child, Int index);
    Ref<DisplayObject> detachAt(Int index);
};

}  // namespace platform
