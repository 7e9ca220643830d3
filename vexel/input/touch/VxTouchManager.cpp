/*
 * Turns the stage's touch events into a list of active touches that game code can query each step.
 * Event handlers find a touch by its platform id in _touchesCache and change its position or state
 * at once; update() then advances every listed touch and retires the finished ones. A touch in use
 * is held by both the list and the cache, and a retired one waits in _inactiveTouches until
 * recycle() gives it to another finger. Code that adds or retires touches must keep these three
 * containers in step.
 */
#include "vexel/input/touch/VxTouchManager.h"

#include "platform/app/Multitouch.h"
#include "platform/display/Stage.h"
#include "vexel/VxG.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

Int VxTouchManager::maxTouchPoints = 0;

VxTouchManager::VxTouchManager() : VxTouchManager(VxG::get_stage()) {}

// Each new manager overwrites the static maxTouchPoints, which is 0 until the first one exists.
// With a null stage nothing is listened to, but touches can still be added by hand.
VxTouchManager::VxTouchManager(platform::Stage* stage) : _stage(stage) {
    maxTouchPoints = platform::Multitouch::maxTouchPoints;
    platform::Multitouch::inputMode = platform::Multitouch::TOUCH_POINT;
    listen(platform::TouchEvent::TOUCH_BEGIN, &VxTouchManager::handleTouchBegin);
    listen(platform::TouchEvent::TOUCH_END, &VxTouchManager::handleTouchEnd);
    listen(platform::TouchEvent::TOUCH_MOVE, &VxTouchManager::handleTouchMove);
}

VxTouchManager::~VxTouchManager() {
    // The stage may outlive the manager: its listeners must not call into freed memory.
    if (_stage)
        for (const char* type : {platform::TouchEvent::TOUCH_BEGIN, platform::TouchEvent::TOUCH_END,
                                 platform::TouchEvent::TOUCH_MOVE})
            _stage->removeEventListener(type, this);
}

// The last argument names this manager as the listener's owner; the destructor passes the same
// pointer to remove it. The lambda holds a plain pointer to the manager, so it must not outlive
// it.
void VxTouchManager::listen(const char* type, void (VxTouchManager::*handler)(platform::TouchEvent&)) {
    if (!_stage) return;
    _stage->addEventListener(
        type,
        [this, handler](platform::Event& e) {
            if (auto* t = dynamic_cast<platform::TouchEvent*>(&e)) (this->*handler)(*t);
        },
        0, this);
}

// Returns a borrowed pointer, or null once the finger's touch has been retired or reset.
VxTouch* VxTouchManager::getByID(Int touchPointID) const {
    auto it = _touchesCache.find(touchPointID);
    return it == _touchesCache.end() ? nullptr : it->second.get();
}

// Whatever the caller's vector held is discarded. The results are the live touch objects, not
// snapshots, so their state moves on with later updates and they may come to serve another finger.
std::vector<Ref<VxTouch>>& VxTouchManager::justStarted(std::vector<Ref<VxTouch>>& touches) const {
    touches.clear();
    for (const auto& t : list)
        if (t->get_justPressed()) touches.push_back(t);
    return touches;
}

std::vector<Ref<VxTouch>> VxTouchManager::justStarted() const {
    std::vector<Ref<VxTouch>> touches;
    justStarted(touches);
    return touches;
}

std::vector<Ref<VxTouch>>& VxTouchManager::justReleased(std::vector<Ref<VxTouch>>& touches) const {
    touches.clear();
    for (const auto& t : list)
        if (t->get_justReleased()) touches.push_back(t);
    return touches;
}

std::vector<Ref<VxTouch>> VxTouchManager::justReleased() const {
    std::vector<Ref<VxTouch>> touches;
    justReleased(touches);
    return touches;
}

void VxTouchManager::update() {
    // Walks backwards so that erasing an entry shifts only those already visited: with three
    // touches, retiring index 1 moves the old index 2 down, and index 0 is still next.
    for (size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) continue;
        // Holds a reference of its own, since the cache and the list both let go of the touch
        // before the pool takes it.
        Ref<VxTouch> touch = list[i];
        // The state is tested before it is advanced. A touch that becomes RELEASED inside
        // touch->update() therefore stays listed for the rest of that step and is retired by the
        // next call.
        if (touch->input && touch->input->current != VxInputState::RELEASED) {
            touch->update();
            continue;
        }
        if (touch->input) touch->input->reset();
        _touchesCache.erase(touch->get_touchPointID());
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        _inactiveTouches.push_back(touch);
    }
}

// Sends the active touches to the pool without updating them, so a finger cut off here reports no
// swipe.
void VxTouchManager::reset() {
    _touchesCache.clear();
    for (const auto& touch : list) {
        if (touch->input) touch->input->reset();
        _inactiveTouches.push_back(touch);
    }
    list.clear();
}

void VxTouchManager::destroy() {
    // The stage listeners remain until the destructor runs, so this flag makes the handlers ignore
    // events that arrive in between.
    _destroyed = true;
    VxDestroyUtil::destroyArray(list);
    VxDestroyUtil::destroyArray(_inactiveTouches);
    _touchesCache.clear();
}

// The cache key is read from the touch here, so its id must already be final. An entry under the
// same id is replaced.
VxTouch* VxTouchManager::add(const Ref<VxTouch>& touch) {
    if (!touch) return nullptr;
    list.push_back(touch);
    _touchesCache[touch->get_touchPointID()] = touch;
    return touch.get();
}

// Reuses the touch retired last and creates one only when the pool is empty. The touch takes its
// new id before add() runs: one that served id 3 and is reused for id 7 is filed under 7.
VxTouch* VxTouchManager::recycle(Int x, Int y, Int pointID) {
    if (_inactiveTouches.empty()) return add(makeRef<VxTouch>(x, y, pointID));
    Ref<VxTouch> touch = std::move(_inactiveTouches.back());
    _inactiveTouches.pop_back();
    touch->recycle(x, y, pointID);
    return add(touch);
}

void VxTouchManager::handleTouchBegin(platform::TouchEvent& event) {
    if (_destroyed) return;
    Int x = num::toInt(event.stageX), y = num::toInt(event.stageY);
    VxTouch* touch = getByID(event.touchPointID);
    // An id still in the cache, such as a finger back down before update() retired its touch,
    // keeps the same object and is not listed twice.
    if (touch)
        touch->setXY(x, y);
    else
        touch = recycle(x, y, event.touchPointID);
    if (touch->input) touch->input->press();
}

void VxTouchManager::handleTouchMove(platform::TouchEvent& event) {
    if (_destroyed) return;
    if (VxTouch* touch = getByID(event.touchPointID))
        touch->setXY(num::toInt(event.stageX), num::toInt(event.stageY));
}

// Only changes the state. The touch stays in the list and the cache so that justReleased() and the
// swipe in its update() can still see it, and it keeps the position of its last begin or move.
void VxTouchManager::handleTouchEnd(platform::TouchEvent& event) {
    if (_destroyed) return;
    if (VxTouch* touch = getByID(event.touchPointID))
        if (touch->input) touch->input->release();
}

// [SECTION] Members by name

const VxPropertyRegistry& VxTouchManager::staticProperties() {
    // The lambdas for justStarted and justReleased pick the overloads without arguments, which
    // return a new vector.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName);
        VxPropertyRegistry::Builder<VxTouchManager>(reg)
            .list("list", &VxTouchManager::list)
            .list("_inactiveTouches", &VxTouchManager::_inactiveTouches)
            .method("add",
                    [](VxTouchManager& m, Ref<VxTouch> touch) { return touch ? m.add(touch) : nullptr; })
            .method("reset", &VxTouchManager::reset)
            .method("update", &VxTouchManager::update)
            .method("getByID", &VxTouchManager::getByID)
            .method("destroy", &VxTouchManager::destroy)
            .method("recycle", &VxTouchManager::recycle)
            .method("onFocus", &VxTouchManager::onFocus)
            .method("onFocusLost", &VxTouchManager::onFocusLost)
            .method("getFirst", &VxTouchManager::getFirst)
            .method("justStarted", [](VxTouchManager& m) { return m.justStarted(); })
            .method("justReleased", [](VxTouchManager& m) { return m.justReleased(); });
        return reg;
    }();
    return r;
}

const VxPropertyRegistry& VxTouchManager::classStatics() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.touch.VxTouchManager statics");
        // An empty type to satisfy the builder, as the property belongs to no instance; its getter
        // and setter work on the static directly.
        struct Statics {};
        VxPropertyRegistry::Builder<Statics>(reg).staticProp(
            "maxTouchPoints", [] { return maxTouchPoints; }, [](Int v) { maxTouchPoints = v; });
        return reg;
    }();
    return r;
}

}  // namespace vexel
