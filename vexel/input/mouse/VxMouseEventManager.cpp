/*
 * Tells registered objects when the pointer enters, leaves, moves, presses, releases, clicks or
 * scrolls over them. The registry and the hover and click lists are static and shared by all
 * managers, while the plugin instance supplies the step: update tests the registry from front to
 * back, compares the hits with those of the step before and runs the callbacks in a fixed order.
 * Registrations that block what lies behind them stand ahead of the others, so the test can stop
 * at the first blocking hit. Callbacks may change the registry, so update works on its own lists
 * and holds each registration it calls.
 */
#include "vexel/input/mouse/VxMouseEventManager.h"

#include <algorithm>

#include "platform/core/Error.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/group/VxTypedGroupBase.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/mouse/VxMouseButton.h"
#include "vexel/input/touch/VxTouchManager.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

// Front first, in two parts: registrations with mouseChildren false, then those with it true, the
// latest placed first in each part until reorder is called. place, reorder and
// setObjectMouseChildren keep the parts apart, and update relies on that.
VxMouseEventManager::List VxMouseEventManager::_registeredObjects;
// The hits of the last finished update, against which the next one decides over and out.
VxMouseEventManager::List VxMouseEventManager::_mouseOverObjects;
// Registrations with a click callback that were under the pointer at a left press, kept until the
// button is up.
VxMouseEventManager::List VxMouseEventManager::_mouseDownObjects;
// Registrations with a double-click callback that have had a first click and wait for the second.
VxMouseEventManager::List VxMouseEventManager::_mouseClickedObjects;
Int VxMouseEventManager::_mouseClickedTime = -1;
Ref<VxPoint> VxMouseEventManager::_point;
Int VxMouseEventManager::maxDoubleClickDelay = 500;
Int VxMouseEventManager::_managers = 0;
Int VxMouseEventManager::_listeners = 0;
// True while an update is on the stack, so a nested update returns early and clearRegistry leaves
// the working lists alone.
Bool VxMouseEventManager::_updating = false;

namespace {

using List = VxMouseEventManager::List;

// Working lists of update, kept between steps so that a step allocates nothing.
List newOverObjects;
List oldOverObjects;
List earlierClickObjects;

Bool isLive(const VxObject* o) { return o && o->exists && o->visible; }

Bool listHas(const List& list, const VxObject* object) {
    return VxMouseEventManager::getRegister(object, &list) != nullptr;
}

// Calls one callback slot of a registration with its object, both kept alive meanwhile.
void fire(const Ref<ObjectMouseData>& r, ObjectMouseData::Callback ObjectMouseData::*slot) {
    // The callback may change the lists, so r has to refer to a local handle of the caller and not
    // to a list element. Callers also make sure that the slot is filled.
    Ref<VxObject> object = r->object;
    (r.get()->*slot)(object.get());
}

Int ticks() { return VxG::game ? VxG::game->ticks : 0; }

}  // namespace

// [SECTION] Registry

void VxMouseEventManager::init() {
    if (!VxG::plugins) return;
    if (!VxG::plugins->get<VxMouseEventManager>()) VxG::plugins->add(makeRef<VxMouseEventManager>());
}

// Puts the registration at the front of its part of the registry. With blocking B and A and
// non-blocking D in the order B, A, D, a blocking C gives C, B, A, D, and a further non-blocking E
// gives C, B, A, E, D.
void VxMouseEventManager::place(const Ref<ObjectMouseData>& registration) {
    if (!registration->mouseChildren) {
        _registeredObjects.insert(_registeredObjects.begin(), registration);
        return;
    }
    auto at = std::find_if(_registeredObjects.begin(), _registeredObjects.end(),
                           [](const Ref<ObjectMouseData>& r) { return r->mouseChildren; });
    _registeredObjects.insert(at, registration);
}

// Adding an object twice makes two registrations; the setters reach only the one nearer the front,
// while remove takes out both.
VxObject* VxMouseEventManager::add(const Ref<VxObject>& object, Callback onMouseDown, Callback onMouseUp,
                                   Callback onMouseOver, Callback onMouseOut, Bool mouseChildren,
                                   Bool mouseEnabled, Bool pixelPerfect,
                                   std::optional<std::vector<Int>> mouseButtons) {
    // Has to come first: the constructor of a manager empties the registry and would take the new
    // registration with it.
    init();
    auto registration = makeRef<ObjectMouseData>(object, std::move(onMouseDown), std::move(onMouseUp),
                                                 std::move(onMouseOver), std::move(onMouseOut), mouseChildren,
                                                 mouseEnabled, pixelPerfect, std::move(mouseButtons));
    // Null for an object that is not a sprite, which is then tested with overlapsPoint even when
    // pixelPerfect is set.
    registration->sprite = Ref<VxSprite>(dynamic_cast<VxSprite*>(object.get()));
    place(registration);
    return object.get();
}

VxObject* VxMouseEventManager::remove(VxObject* object) {
    // Walks backwards so that erasing does not skip an element, and tests the size again inside
    // because destroy can run code that shortens the list.
    for (size_t i = _registeredObjects.size(); i-- > 0;) {
        if (i >= _registeredObjects.size() || _registeredObjects[i]->object.get() != object) continue;
        Ref<ObjectMouseData> r = _registeredObjects[i];
        _registeredObjects.erase(_registeredObjects.begin() + static_cast<std::ptrdiff_t>(i));
        r->destroy();
    }
    return object;
}

void VxMouseEventManager::destroyList(List& list) {
    // Taken out first: a destroyed registration may be the last handle of an object whose
    // destruction reaches back here.
    List doomed;
    doomed.swap(list);
    for (const auto& r : doomed) r->destroy();
}

// Also the listener for preStateSwitch, so registrations do not carry over into the next state.
// The other three lists share the same registrations and only need to drop their handles.
void VxMouseEventManager::removeAll() {
    destroyList(_registeredObjects);
    _mouseOverObjects.clear();
    _mouseDownObjects.clear();
    _mouseClickedObjects.clear();
}

void VxMouseEventManager::reorder() {
    List ordered;
    // The walk collects registrations in group order. Reversing it puts later members, which are
    // taken to lie in front, at the start, where update looks first.
    if (VxState* state = VxG::get_state()) traverseVxGroup(state, ordered);
    std::reverse(ordered.begin(), ordered.end());
    // Stable, so the order just made survives within each part: P (true), Q (false), R (false)
    // becomes Q, R, P.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Ref<ObjectMouseData>& a, const Ref<ObjectMouseData>& b) {
                         return sortByMouseChildren(*a, *b) < 0;
                     });
    // Registrations whose objects the walk did not reach drop out of the registry here, and
    // without a state it ends up empty.
    _registeredObjects.swap(ordered);
}

ObjectMouseData* VxMouseEventManager::getRegister(const VxObject* object, const List* list) {
    const List& l = list ? *list : _registeredObjects;
    for (const auto& r : l)
        if (r && r->object.get() == object) return r.get();
    return nullptr;
}

void VxMouseEventManager::traverseVxGroup(VxTypedGroupBase* group, List& orderedObjects) {
    if (!group) return;
    for (Int i = 0; i < group->length; ++i) {
        VxBasic* member = group->basicMemberAt(i);
        if (!member) continue;
        // A group that is an object as well is collected after its members, so after the reversal
        // in reorder it stands before them.
        if (VxTypedGroupBase* inner = VxTypedGroupBase::resolveGroup(member))
            traverseVxGroup(inner, orderedObjects);
        auto* object = dynamic_cast<VxObject*>(member);
        if (!object) continue;
        for (const auto& r : _registeredObjects)
            if (r->object.get() == object) {
                orderedObjects.push_back(r);
                break;
            }
    }
}

Int VxMouseEventManager::sortByMouseChildren(const ObjectMouseData& a, const ObjectMouseData& b) {
    if (a.mouseChildren == b.mouseChildren) return 0;
    return a.mouseChildren ? 1 : -1;
}

namespace {
// An object without a registration is passed over silently, so the setters below have no effect on
// it.
template <class Apply>
void onFirst(VxObject* object, Apply apply) {
    if (ObjectMouseData* r = VxMouseEventManager::getRegister(object)) apply(*r);
}
}  // namespace

void VxMouseEventManager::setMouseDownCallback(VxObject* o, Callback c) {
    onFirst(o, [&](ObjectMouseData& r) { r.onMouseDown = std::move(c); });
}
void VxMouseEventManager::setMouseUpCallback(VxObject* o, Callback c) {
    onFirst(o, [&](ObjectMouseData& r) { r.onMouseUp = std::move(c); });
}
void VxMouseEventManager::setMouseOverCallback(VxObject* o, Callback c) {
    onFirst(o, [&](ObjectMouseData& r) { r.onMouseOver = std::move(c); });
}
void VxMouseEventManager::setMouseOutCallback(VxObject* o, Callback c) {
    onFirst(o, [&](ObjectMouseData& r) { r.onMouseOut = std::move(c); });
}
void VxMouseEventManager::setMouseMoveCallback(VxObject* o, Callback c) {
    onFirst(o, [&](ObjectMouseData& r) { r.onMouseMove = std::move(c); });
}
void VxMouseEventManager::setMouseClickCallback(VxObject* o, Callback c) {
    onFirst(o, [&](ObjectMouseData& r) { r.onMouseClick = std::move(c); });
}
void VxMouseEventManager::setMouseDoubleClickCallback(VxObject* o, Callback c) {
    onFirst(o, [&](ObjectMouseData& r) { r.onMouseDoubleClick = std::move(c); });
}
void VxMouseEventManager::setMouseWheelCallback(VxObject* o, Callback c) {
    onFirst(o, [&](ObjectMouseData& r) { r.onMouseWheel = std::move(c); });
}
void VxMouseEventManager::setObjectMouseEnabled(VxObject* o, Bool value) {
    onFirst(o, [&](ObjectMouseData& r) { r.mouseEnabled = value; });
}
void VxMouseEventManager::setObjectMouseButtons(VxObject* o, std::vector<Int> buttons) {
    onFirst(o, [&](ObjectMouseData& r) { r.mouseButtons = std::move(buttons); });
}

void VxMouseEventManager::setObjectMouseChildren(VxObject* object, Bool value) {
    auto it = std::find_if(_registeredObjects.begin(), _registeredObjects.end(),
                           [&](const Ref<ObjectMouseData>& r) { return r->object.get() == object; });
    if (it == _registeredObjects.end()) return;
    // The handle keeps the registration alive across the erase. Placing it again keeps the two
    // parts apart and moves it to the front of its part, even if the value did not change.
    Ref<ObjectMouseData> r = *it;
    r->mouseChildren = value;
    _registeredObjects.erase(it);
    place(r);
}

Bool VxMouseEventManager::isObjectMouseEnabled(VxObject* object) {
    ObjectMouseData* r = getRegister(object);
    return r && r->mouseEnabled;
}

Bool VxMouseEventManager::isObjectMouseChildren(VxObject* object) {
    ObjectMouseData* r = getRegister(object);
    // Unlike isObjectMouseEnabled this does not answer false for an unknown object, since false
    // would describe a blocking one.
    if (!r) throw platform::Error("VxMouseEventManager , isObjectMouseChildren() : object not found");
    return r->mouseChildren;
}

// [SECTION] The plugin

VxMouseEventManager::VxMouseEventManager() {
    ++_managers;
    _mouseOverObjects.clear();
    _mouseDownObjects.clear();
    _mouseClickedObjects.clear();
    destroyList(_registeredObjects);
    if (!_point) _point = VxPoint::get();
    if (VxG::signals) {
        if (_listeners++ == 0)
            VxG::signals->preStateSwitch.add(VxListener<void()>(&VxMouseEventManager::removeAll));
        _listening = true;
    }
}

void VxMouseEventManager::stopListening() {
    if (!_listening) return;
    // Cleared so that the destructor, when it runs after destroy, does not count this manager down
    // twice.
    _listening = false;
    // One listener serves every manager: it goes with the last one.
    if (--_listeners == 0 && VxG::signals)
        VxG::signals->preStateSwitch.remove(VxListener<void()>(&VxMouseEventManager::removeAll));
}

VxMouseEventManager::~VxMouseEventManager() {
    stopListening();
    // Registrations hold their objects: none may outlive the last manager (and with it
    // the engine that made them).
    if (--_managers == 0) clearRegistry();
}

void VxMouseEventManager::clearRegistry() {
    // During an update these lists are being walked by index, and update clears them itself at the
    // end.
    if (!_updating) {
        newOverObjects.clear();
        oldOverObjects.clear();
        earlierClickObjects.clear();
    }
    _mouseOverObjects.clear();
    _mouseDownObjects.clear();
    _mouseClickedObjects.clear();
    destroyList(_registeredObjects);
}

void VxMouseEventManager::destroy() {
    clearRegistry();
    _point = VxDestroyUtil::put(std::move(_point));
    stopListening();
    VxBasic::destroy();
}

// Makes two tests through one scratch point: the position in the camera's view decides whether the
// pointer is on that camera at all, then the world position replaces it for the object. With a
// width of 640 and a margin of 20, x has to be above 20 and below 620. The caller must have made
// _point.
Bool VxMouseEventManager::pointerOverlaps(const VxPointer& pointer, const ObjectMouseData& registration,
                                          VxCamera* camera) {
    pointer.getPositionInCameraView(camera, _point);
    // Strictly inside on all four sides.
    if (!(_point->x > camera->viewMarginX && _point->x < camera->width - camera->viewMarginX &&
          _point->y > camera->viewMarginY && _point->y < camera->height - camera->viewMarginY))
        return false;
    pointer.getWorldPosition(camera, _point);
    return checkOverlapWithPoint(registration, _point, camera);
}

// True as soon as one pointer hits through one of the object's cameras; for each camera the mouse
// is tried before the touches. A touch alone can therefore make an object count as hovered.
Bool VxMouseEventManager::checkOverlap(const ObjectMouseData& registration) {
    VxObject* object = registration.object.get();
    if (!object) return false;
    if (!_point) _point = VxPoint::get();
    const Ref<VxCameraList>& cameras = object->get_cameras();
    if (!cameras) return false;
    for (size_t c = 0; c < cameras->size(); ++c) {
        VxCamera* camera = (*cameras)[c].get();
        if (!camera) continue;
        if (VxG::mouse && pointerOverlaps(*VxG::mouse, registration, camera)) return true;
        if (VxG::touches)
            for (size_t t = 0; t < VxG::touches->list.size(); ++t)
                if (pointerOverlaps(*VxG::touches->list[t], registration, camera)) return true;
    }
    return false;
}

Bool VxMouseEventManager::checkOverlapWithPoint(const ObjectMouseData& registration,
                                                const Ref<VxPoint>& point, VxCamera* camera) {
    if (registration.pixelPerfect && registration.sprite)
        return checkPixelPerfectOverlap(point, registration.sprite.get(), camera);
    return registration.object && registration.object->overlapsPoint(point, true, camera);
}

Bool VxMouseEventManager::checkPixelPerfectOverlap(const Ref<VxPoint>& point, VxSprite* sprite,
                                                   VxCamera* camera) {
    if (!sprite) return false;
    // The point is turned back by the sprite's angle about its pivot, so that it can be held
    // against the unrotated frame. At x 100 with origin 16 and offset 4 the pivot is at 112. The
    // turn changes the caller's point, which pointerOverlaps fills anew for each test.
    if (sprite->angle != 0) {
        Float px =
            sprite->x + (sprite->origin ? sprite->origin->x : 0) - (sprite->offset ? sprite->offset->x : 0);
        Float py =
            sprite->y + (sprite->origin ? sprite->origin->y : 0) - (sprite->offset ? sprite->offset->y : 0);
        point->rotate(VxPoint::weak(px, py), -sprite->angle);
    }
    // The frame's alpha comes from the pixels the sprite keeps on the CPU side.
    return sprite->pixelsOverlapPoint(point, 1, camera);
}

void VxMouseEventManager::update(Float elapsed) {
    VxBasic::update(elapsed);
    // A callback that steps the game again must not reuse the working lists.
    if (_updating) return;
    _updating = true;
    struct Done {
        // A destructor resets the flag even when a callback throws; otherwise each later update
        // would return at once.
        ~Done() { _updating = false; }
    } done;

    // 1. Under the pointer. Tests run no callbacks, so the registry can be walked as it is.
    List& over = newOverObjects;
    over.clear();
    for (size_t i = 0; i < _registeredObjects.size(); ++i) {
        const Ref<ObjectMouseData>& r = _registeredObjects[i];
        VxObject* o = r->object.get();
        // An object that was hovered and is now dead, hidden or disabled is skipped here and so
        // counts as left in step 2.
        if (!o || !o->alive || !o->exists || !o->visible || !r->mouseEnabled) continue;
        if (!checkOverlap(*r)) continue;
        over.push_back(r);
        // With a blocking B ahead of D and the pointer over both, the walk ends at B and D is not
        // a hit.
        if (!r->mouseChildren) break;
    }

    // From here on callbacks run: they may add, remove or clear registrations, so lists
    // are walked by index and elements are held while their callbacks run.
    List& oldOver = oldOverObjects;
    // A copy, because a callback that calls removeAll empties the member list in the middle of the
    // walk.
    oldOver.assign(_mouseOverObjects.begin(), _mouseOverObjects.end());

    // 2. Out.
    for (size_t i = 0; i < oldOver.size(); ++i) {
        Ref<ObjectMouseData> r = oldOver[i];
        if (!r->onMouseOut) continue;
        if (isLive(r->object.get()) && listHas(over, r->object.get())) continue;
        fire(r, &ObjectMouseData::onMouseOut);
    }
    // 3. Over.
    for (size_t i = 0; i < over.size(); ++i) {
        Ref<ObjectMouseData> r = over[i];
        if (!r->onMouseOver || !isLive(r->object.get())) continue;
        // At this point _mouseOverObjects is still the list of the previous step, as step 12 is
        // what replaces it. Over and out do not depend on mouse->enabled, unlike the steps below.
        if (!listHas(_mouseOverObjects, r->object.get())) fire(r, &ObjectMouseData::onMouseOver);
    }

    VxMouse* mouse = VxG::mouse.get();
    if (mouse && mouse->enabled) {
        VxMouseButton* left = mouse->getButton(VxMouseButtonID::LEFT);
        // 5. Move.
        if (mouse->get_justMoved())
            for (size_t i = 0; i < over.size(); ++i) {
                Ref<ObjectMouseData> r = over[i];
                if (r->onMouseMove && isLive(r->object.get())) fire(r, &ObjectMouseData::onMouseMove);
            }
        // 6. Down, once per listed button that went down.
        for (size_t i = 0; i < over.size(); ++i) {
            Ref<ObjectMouseData> r = over[i];
            for (size_t b = 0; b < r->mouseButtons.size(); ++b) {
                // Tested again for each button, since the callback for one may clear the slot or
                // hide the object. With left and right listed and both pressed in one step, it
                // runs twice.
                if (!r->onMouseDown || !isLive(r->object.get())) break;
                VxMouseButton* button = VxMouseButton::getByID(r->mouseButtons[b]);
                if (button && button->get_justPressed()) fire(r, &ObjectMouseData::onMouseDown);
            }
        }
        // 7. A left press starts a click.
        if (left && left->get_justPressed())
            for (size_t i = 0; i < over.size(); ++i) {
                const Ref<ObjectMouseData>& r = over[i];
                if ((r->onMouseClick || r->onMouseDoubleClick) && isLive(r->object.get()))
                    _mouseDownObjects.push_back(r);
            }
        // 8. Up.
        for (size_t i = 0; i < over.size(); ++i) {
            Ref<ObjectMouseData> r = over[i];
            for (size_t b = 0; b < r->mouseButtons.size(); ++b) {
                if (!r->onMouseUp || !isLive(r->object.get())) break;
                VxMouseButton* button = VxMouseButton::getByID(r->mouseButtons[b]);
                if (button && button->get_justReleased()) fire(r, &ObjectMouseData::onMouseUp);
            }
        }
        // 9. A first click waits no longer than the double-click delay.
        if (!_mouseClickedObjects.empty() && num::sub(ticks(), _mouseClickedTime) > maxDoubleClickDelay)
            _mouseClickedObjects.clear();
        // 10. A left release over an object pressed over: a click, or the second of a
        // double click.
        if (left && left->get_justReleased()) {
            _mouseClickedTime = ticks();
            List& earlier = earlierClickObjects;
            earlier.clear();
            // The swap leaves _mouseClickedObjects empty, so this release uses up earlier first
            // clicks wherever it lands. Of three quick clicks on one object the first is noted,
            // the second finds it and is a double click without being noted, and the third counts
            // as a first again.
            earlier.swap(_mouseClickedObjects);
            for (size_t i = 0; i < _mouseDownObjects.size(); ++i) {
                Ref<ObjectMouseData> r = _mouseDownObjects[i];
                VxObject* o = r->object.get();
                if (!isLive(o) || !listHas(over, o)) continue;
                if (r->onMouseClick) fire(r, &ObjectMouseData::onMouseClick);
                // Read after the click callback has run, because that callback may have taken this
                // one away.
                if (!r->onMouseDoubleClick) continue;
                if (listHas(earlier, r->object.get()))
                    fire(r, &ObjectMouseData::onMouseDoubleClick);
                else
                    _mouseClickedObjects.push_back(r);
            }
        }
        // 11. Clicks end with the left button up; then the wheel.
        if (!_mouseDownObjects.empty() && !(left && left->get_pressed())) _mouseDownObjects.clear();
        if (mouse->wheel != 0)
            for (size_t i = 0; i < over.size(); ++i) {
                Ref<ObjectMouseData> r = over[i];
                if (r->onMouseWheel && isLive(r->object.get())) fire(r, &ObjectMouseData::onMouseWheel);
            }
    }

    // 12.
    _mouseOverObjects.swap(over);
    over.clear();
    oldOver.clear();
    earlierClickObjects.clear();
}

// [SECTION] Members by name

const VxPropertyRegistry& VxMouseEventManager::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxBasic::staticProperties(),
                               &vxToParent<VxMouseEventManager, VxBasic>);
        VxPropertyRegistry::Builder<VxMouseEventManager>(reg)
            .method("update", &VxMouseEventManager::update)
            .method("destroy", &VxMouseEventManager::destroy)
            .method("clearRegistry", &VxMouseEventManager::clearRegistry)
            .method("checkOverlap", &VxMouseEventManager::checkOverlap)
            .method(
                "checkOverlapWithPoint",
                [](VxMouseEventManager& m, ObjectMouseData& registration, VxPoint& point, VxCamera* camera) {
                    return m.checkOverlapWithPoint(registration, Ref<VxPoint>(&point), camera);
                })
            .method("checkPixelPerfectOverlap",
                    [](VxMouseEventManager& m, VxPoint& point, VxSprite* sprite, VxCamera* camera) {
                        return m.checkPixelPerfectOverlap(Ref<VxPoint>(&point), sprite, camera);
                    });
        return reg;
    }();
    return r;
}

// The callback setters and the callbacks of add take functions, which scripts do not hand
// over by name; by name an object is registered without callbacks.
const VxPropertyRegistry& VxMouseEventManager::classStatics() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.mouse.VxMouseEventManager statics");
        using M = VxMouseEventManager;
        VxPropertyRegistry::Builder<M>(reg)
            .staticMethod("init", &M::init)
            .staticMethod("add",
                          [](Ref<VxObject> object, std::optional<Bool> mouseChildren,
                             std::optional<Bool> mouseEnabled, std::optional<Bool> pixelPerfect,
                             std::optional<std::vector<Int>> mouseButtons) -> VxObject* {
                              // Refused here, because add itself would store a registration
                              // without an object.
                              if (!object) return nullptr;
                              return M::add(object, nullptr, nullptr, nullptr, nullptr,
                                            mouseChildren.value_or(false), mouseEnabled.value_or(true),
                                            pixelPerfect.value_or(true), std::move(mouseButtons));
                          })
            .staticMethod("remove", [](VxObject& object) { return M::remove(&object); })
            .staticMethod("reorder", &M::reorder)
            .staticMethod("removeAll", &M::removeAll)
            .staticMethod("getRegister", [](VxObject& object) { return M::getRegister(&object); })
            .staticMethod("sortByMouseChildren", &M::sortByMouseChildren)
            .staticMethod("setObjectMouseEnabled",
                          [](VxObject& o, Bool v) { M::setObjectMouseEnabled(&o, v); })
            .staticMethod("isObjectMouseEnabled", [](VxObject& o) { return M::isObjectMouseEnabled(&o); })
            .staticMethod("setObjectMouseChildren",
                          [](VxObject& o, Bool v) { M::setObjectMouseChildren(&o, v); })
            .staticMethod("isObjectMouseChildren", [](VxObject& o) { return M::isObjectMouseChildren(&o); })
            .staticMethod("setObjectMouseButtons",
                          [](VxObject& o, std::vector<Int> buttons) {
                              M::setObjectMouseButtons(&o, std::move(buttons));
                          })
            .staticReadOnlyList("_registeredObjects", []() -> const List& { return _registeredObjects; })
            .staticReadOnlyList("_mouseOverObjects", []() -> const List& { return _mouseOverObjects; })
            .staticReadOnlyList("_mouseDownObjects", []() -> const List& { return _mouseDownObjects; })
            .staticReadOnlyList("_mouseClickedObjects", []() -> const List& { return _mouseClickedObjects; })
            .staticProp(
                "_mouseClickedTime", [] { return _mouseClickedTime; }, [](Int v) { _mouseClickedTime = v; })
            .staticProp(
                "maxDoubleClickDelay", [] { return maxDoubleClickDelay; },
                [](Int v) { maxDoubleClickDelay = v; })
            .staticObject<VxPoint>("_point", [] { return _point.get(); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
