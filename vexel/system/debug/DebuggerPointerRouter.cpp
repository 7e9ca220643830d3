/*
 * Finds the display object under the pointer and sends it and its ancestors their own copies of
 * the stage's mouse events. onMove and onButton both ask targetAt, which takes the deepest hit and
 * climbs to the first object that may receive events. onMove compares the ancestor chains of the
 * old and new objects, while onButton delivers along the whole chain. The chains hold strong
 * references, so the objects outlive handlers that take them off the display list.
 */
#include "vexel/system/debug/DebuggerPointerRouter.h"

#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Shape.h"

namespace vexel {

namespace {

// The router of the stage that has one (tests make a new stage per engine).
DebuggerPointerRouter* gRouter = nullptr;
// Only compared by address, and cleared together with gRouter.
platform::Stage* gRouterStage = nullptr;

// Ahead of every other stage listener, so that they see the target.
constexpr int kPriority = 1000000;

// Children are tried from last to first, since later ones are drawn on top. An invisible object
// rules out its whole subtree, and an object's own content counts only when no child is hit.
platform::DisplayObject* deepestHit(platform::DisplayObject* o, const platform::Point& stagePoint) {
    if (!o->visible) return nullptr;
    if (auto* c = dynamic_cast<platform::DisplayObjectContainer*>(o)) {
        const auto& children = c->children();
        for (size_t i = children.size(); i-- > 0;) {
            if (platform::DisplayObject* h = deepestHit(children[i].get(), stagePoint))
                return c->mouseChildren ? h : o;
        }
    }
    // contentBounds is in the object's own coordinates, so the point is converted first.
    const platform::Point local = o->globalToLocal(stagePoint);
    return o->contentBounds().contains(local.x, local.y) ? o : nullptr;
}

bool interactive(const platform::DisplayObject* o) {
    return o->mouseEnabled && !dynamic_cast<const platform::Bitmap*>(o) &&
           !dynamic_cast<const platform::Shape*>(o) && !dynamic_cast<const platform::Stage*>(o);
}

// The object and its ancestors below the stage, deepest first.
std::vector<Ref<platform::DisplayObject>> chainOf(platform::DisplayObject* o) {
    // The stage is left out: a press dispatched to it from here would run the router's own
    // listener again.
    std::vector<Ref<platform::DisplayObject>> chain;
    for (; o && !dynamic_cast<platform::Stage*>(o); o = o->get_parent()) chain.emplace_back(o);
    return chain;
}

bool inChain(const std::vector<Ref<platform::DisplayObject>>& chain, const platform::DisplayObject* o) {
    for (const auto& c : chain)
        if (c.get() == o) return true;
    return false;
}

// Each recipient gets a new event, because the local coordinates differ from one object to the
// next while the stage position stays the same.
void deliver(platform::DisplayObject& to, const platform::MouseEvent& from, const char* type,
             platform::DisplayObject* target) {
    platform::MouseEvent e(type);
    e.stageX = from.stageX;
    e.stageY = from.stageY;
    const platform::Point local = to.globalToLocal({from.stageX, from.stageY});
    e.localX = local.x;
    e.localY = local.y;
    e.buttonDown = from.buttonDown;
    e.ctrlKey = from.ctrlKey;
    e.altKey = from.altKey;
    e.shiftKey = from.shiftKey;
    e.target = target;
    to.dispatchEvent(e);
}

}  // namespace

Ref<DebuggerPointerRouter> DebuggerPointerRouter::on(platform::Stage& stage) {
    if (gRouter && gRouterStage == &stage) return Ref<DebuggerPointerRouter>(gRouter);
    return Ref<DebuggerPointerRouter>(new DebuggerPointerRouter(stage));
}

DebuggerPointerRouter::DebuggerPointerRouter(platform::Stage& stage) : _stage(&stage) {
    // A router for another stage takes the slot over; the earlier one keeps its listeners but is
    // no longer found by on.
    gRouter = this;
    gRouterStage = &stage;
    stage.addEventListener(
        platform::MouseEvent::MOUSE_MOVE, [this](platform::Event& e) { onMove(e); }, kPriority, this);
    stage.addEventListener(
        platform::MouseEvent::MOUSE_DOWN, [this](platform::Event& e) { onButton(e); }, kPriority, this);
    stage.addEventListener(
        platform::MouseEvent::MOUSE_UP, [this](platform::Event& e) { onButton(e); }, kPriority, this);
}

DebuggerPointerRouter::~DebuggerPointerRouter() {
    // The slot may belong to a newer router by now, and is then left alone.
    if (gRouter == this) {
        gRouter = nullptr;
        gRouterStage = nullptr;
    }
    if (platform::Stage* stage = _stage.get()) {
        stage->removeEventListener(platform::MouseEvent::MOUSE_MOVE, this);
        stage->removeEventListener(platform::MouseEvent::MOUSE_DOWN, this);
        stage->removeEventListener(platform::MouseEvent::MOUSE_UP, this);
    }
}

platform::DisplayObject* DebuggerPointerRouter::targetAt(platform::DisplayObjectContainer& root, Float stageX,
                                                         Float stageY) {
    // A hit on a bitmap inside a sprite climbs to the sprite. The stage is not interactive either,
    // so a climb that finds no receiver runs past it and ends at null.
    platform::DisplayObject* o = deepestHit(&root, {stageX, stageY});
    while (o && !interactive(o)) o = o->get_parent();
    return o;
}

void DebuggerPointerRouter::onMove(platform::Event& event) {
    platform::Stage* stage = _stage.get();
    auto* m = dynamic_cast<platform::MouseEvent*>(&event);
    if (!stage || !m) return;
    Ref<platform::DisplayObject> now(targetAt(*stage, m->stageX, m->stageY));
    Ref<platform::DisplayObject> before = _hovered.lock();
    if (now == before) return;
    // Updated before any delivery, so that a move raised by a handler is compared with the new
    // object.
    _hovered.reset(now.get());
    // Moving between two buttons of one window sends "mouseOut" to the first and "mouseOver" to
    // the second; the window is in both chains and gets neither.
    const auto left = chainOf(before.get());
    const auto entered = chainOf(now.get());
    for (const auto& o : left)
        if (!inChain(entered, o.get())) deliver(*o, *m, "mouseOut", before.get());
    for (const auto& o : entered)
        if (!inChain(left, o.get())) deliver(*o, *m, "mouseOver", now.get());
}

void DebuggerPointerRouter::onButton(platform::Event& event) {
    platform::Stage* stage = _stage.get();
    auto* m = dynamic_cast<platform::MouseEvent*>(&event);
    if (!stage || !m) return;
    Ref<platform::DisplayObject> target(targetAt(*stage, m->stageX, m->stageY));
    if (!target) return;
    m->target = target.get();
    // The chain is complete before the first delivery, so a handler that changes parents does not
    // alter who receives the event.
    for (const auto& o : chainOf(target.get())) deliver(*o, *m, m->type.c_str(), target.get());
}

}  // namespace vexel
