/*
 * Manages an ordered list of child objects and keeps each child's parent and stage pointers in
 * step with it. Additions go through addChildAt, which validates, takes the child from its former
 * parent and hands it to attach; removals end in detachAt. Both dispatch events midway, and
 * listeners may change the tree, so they hold references and look again at the state afterwards.
 * Drawing and bounds then walk the same list.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>

#include "platform/core/Error.h"
#include "platform/display/BitmapRenderer.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {

// The object and everything below it, parents first.
void collectTree(DisplayObject* o, std::vector<Ref<DisplayObject>>& out) {
    // The list holds references and is complete before its users dispatch anything, so listeners
    // can rearrange or release parts of the tree without disturbing the loop over it.
    out.emplace_back(o);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(o))
        for (const Ref<DisplayObject>& child : c->children()) collectTree(child.get(), out);
}

}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // The children may outlive the container through other references.
    std::vector<Ref<DisplayObject>> tree;
    for (const Ref<DisplayObject>& child : children_) {
        // Parent and stage are plain pointers that keep nothing alive, so survivors must have them
        // cleared here or they would point at destroyed objects.
        child->parent_ = nullptr;
        collectTree(child.get(), tree);
    }
    for (const Ref<DisplayObject>& o : tree) o->stage_ = nullptr;
}

void DisplayObjectContainer::checkChild(const DisplayObject* child) const {
    if (!child) throw Error("The child display object must not be null");
}

DisplayObject* DisplayObjectContainer::addChild(DisplayObject* child) {
    checkChild(child);
    Int index = get_numChildren();
    // A child already in this container is taken out before it is inserted again, so the last
    // place is one lower: with three children, moving the first one uses index 2.
    if (child->parent_ == this) --index;
    return addChildAt(child, index);
}

DisplayObject* DisplayObjectContainer::addChildAt(DisplayObject* child, Int index) {
    checkChild(child);
    // Keeps the parent chain free of loops; contains and the matrix walks follow it until null and
    // would otherwise never end.
    if (child == this || (dynamic_cast<const DisplayObjectContainer*>(child) &&
                          static_cast<const DisplayObjectContainer*>(child)->contains(this)))
        throw Error("An object cannot be added as a child of itself or of one of its children");
    if (dynamic_cast<const Stage*>(child)) throw Error("The stage cannot be added as a child");
    Int limit = get_numChildren() - (child->parent_ == this ? 1 : 0);
    if (index < 0 || index > limit) throw Error("The supplied index is out of bounds.");

    // The old parent's list may hold the last reference, so this one keeps the child alive between
    // removal and insertion.
    Ref<DisplayObject> keep(child);
    if (child->parent_ == this) {
        // A move within this container: no events.
        auto it = std::find(children_.begin(), children_.end(), keep);
        children_.erase(it);
        children_.insert(children_.begin() + index, keep);
        return child;
    }
    if (child->parent_) child->parent_->removeChild(child);
    attach(child, index);
    return child;
}

void DisplayObjectContainer::attach(DisplayObject* child, Int index) {
    Ref<DisplayObject> keep(child);
    children_.insert(children_.begin() + index, keep);
    child->parent_ = this;
    child->dispatch(Event::ADDED);
    // A listener of the event above may have moved or removed the child; its stage is then no
    // longer this call's business.
    if (!stage_ || child->parent_ != this) return;
    std::vector<Ref<DisplayObject>> tree;
    collectTree(child, tree);
    // The stage is set on the whole subtree before the first event goes out, so a parent's
    // listener already finds its descendants on the stage.
    for (const Ref<DisplayObject>& o : tree) o->stage_ = stage_;
    for (const Ref<DisplayObject>& o : tree) o->dispatch(Event::ADDED_TO_STAGE);
}

Ref<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
    Int index = getChildIndex(child);
    // An object that is not a child here is handed back untouched, without events.
    if (index < 0) return Ref<DisplayObject>(child);
    return detachAt(index);
}

Ref<DisplayObject> DisplayObjectContainer::removeChildAt(Int index) {
    if (index < 0 || index >= get_numChildren()) return nullptr;
    return detachAt(index);
}

Ref<DisplayObject> DisplayObjectContainer::detachAt(Int index) {
    Ref<DisplayObject> child = children_[size_t(index)];
    child->dispatch(Event::REMOVED);
    if (child->stage_) {
        std::vector<Ref<DisplayObject>> tree;
        collectTree(child.get(), tree);
        for (const Ref<DisplayObject>& o : tree) o->dispatch(Event::REMOVED_FROM_STAGE);
        // Cleared only after every object has been told, since listeners of the removal may still
        // use the stage.
        for (const Ref<DisplayObject>& o : tree) o->stage_ = nullptr;
    }
    // Listeners may have moved it already.
    auto it = std::find(children_.begin(), children_.end(), child);
    // The child is searched again because the index may be stale by now. If it is gone from the
    // list, its parent pointer belongs to whoever moved it and is left alone.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
    }
    return child;
}

void DisplayObjectContainer::removeChildren(Int beginIndex, Int endIndex) {
    // The end index is inclusive, and going backwards keeps the lower indices valid: of five
    // children, 1 to 3 detaches 3, 2, 1 and leaves the first and last. The count is tested on each
    // step because listeners may shorten the list.
    Int last = std::min(endIndex, get_numChildren() - 1);
    for (Int i = last; i >= std::max(beginIndex, 0); --i)
        if (i < get_numChildren()) detachAt(i);
}

DisplayObject* DisplayObjectContainer::getChildAt(Int index) const {
    if (index < 0 || index >= get_numChildren()) return nullptr;
    return children_[size_t(index)].get();
}

Int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return Int(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, Int index) {
    // Bad arguments are ignored here, where addChildAt would throw. The index is the final place:
    // A, B, C with A set to 2 becomes B, C, A.
    if (getChildIndex(child) < 0 || index < 0 || index >= get_numChildren()) return;
    addChildAt(child, index);
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

void DisplayObjectContainer::renderToBitmap(BitmapRenderer& renderer, const RenderState& state) const {
    // Children are drawn in list order, so a higher index is drawn later.
    for (const Ref<DisplayObject>& child : children_) renderer.drawChild(*child, state);
}

void DisplayObjectContainer::accumulateBounds(const Matrix& m, Rectangle& out, bool& any) const {
    if (scrollRect) {
        DisplayObject::accumulateBounds(m, out, any);
        return;
    }
    DisplayObject::accumulateBounds(m, out, any);
    for (const Ref<DisplayObject>& child : children_) {
        Matrix cm = child->get_matrix();
        // The child's own matrix applies first and the container's after it; the child deals with
        // its own scroll rectangle in the call below.
        cm.concat(m);
        child->accumulateBounds(cm, out, any);
    }
}

}  // namespace platform
