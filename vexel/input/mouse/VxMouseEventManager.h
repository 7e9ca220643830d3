#pragma once

#include <optional>
#include <vector>

#include "vexel/VxBasic.h"
#include "vexel/input/mouse/ObjectMouseData.h"
#include "vexel/util/VxClass.h"

namespace vexel {

class VxCamera;
class VxPointer;
class VxTypedGroupBase;

// Mouse callbacks for single objects: over, out, move, down and up of chosen buttons,
// click and double click of the left button, and the wheel. The registry is static; one
// manager in VxG.plugins tests it every step, after the input managers. Every state
// switch empties the registry.
class VxMouseEventManager : public VxBasic {
    VX_CLASS_NAME(VxMouseEventManager, "vexel.input.mouse.VxMouseEventManager");
    VX_PROPERTIES(VxMouseEventManager)
public:
    using Callback = ObjectMouseData::Callback;
    using List = std::vector<Ref<ObjectMouseData>>;

    // [SECTION] Statics
    // The registry in test order: every registration without mouseChildren before every
    // one with it.
    static const List& get_registeredObjects() { return _registeredObjects; }

private:
    static List _registeredObjects;
    // Registrations under the pointer at the last update.
    static List _mouseOverObjects;
    // Registrations with a click callback under the pointer when the left button went down.
    static List _mouseDownObjects;
    // Registrations clicked once, waiting for a second click.
    static List _mouseClickedObjects;
    // VxG.game.ticks at the last left release.
    static Int _mouseClickedTime;
    static Ref<VxPoint> _point;

public:
    // Milliseconds allowed between the two releases of a double click.
    static Int maxDoubleClickDelay;

    // Adds a manager to VxG.plugins unless it has one.
    static void init();
    // Registers the object (again, when it already is) and returns it.
    static VxObject* add(const Ref<VxObject>& object, Callback onMouseDown = nullptr,
                         Callback onMouseUp = nullptr, Callback onMouseOver = nullptr,
                         Callback onMouseOut = nullptr, Bool mouseChildren = false, Bool mouseEnabled = true,
                         Bool pixelPerfect = true,
                         std::optional<std::vector<Int>> mouseButtons = std::nullopt);
    // Destroys every registration of the object.
    static VxObject* remove(VxObject* object);
    static void removeAll();
    // The registry in display order of the current state (the object drawn last first);
    // registrations of objects outside the state's tree drop out.
    static void reorder();
    // The first registration of the object in the list (the registry by default).
    static ObjectMouseData* getRegister(const VxObject* object, const List* list = nullptr);
    // Appends the registration of every object of the group's tree, in member order.
    static void traverseVxGroup(VxTypedGroupBase* group, List& orderedObjects);
    static Int sortByMouseChildren(const ObjectMouseData& a, const ObjectMouseData& b);
    // The statics and static operations by name (the registry takes a null object).
    static const VxPropertyRegistry& classStatics();

    // Set on the object's first registration; an object without one is ignored.
    static void setMouseDownCallback(VxObject* object, Callback callback);
    static void setMouseUpCallback(VxObject* object, Callback callback);
    static void setMouseOverCallback(VxObject* object, Callback callback);
    static void setMouseOutCallback(VxObject* object, Callback callback);
    static void setMouseMoveCallback(VxObject* object, Callback callback);
    static void setMouseClickCallback(VxObject* object, Callback callback);
    static void setMouseDoubleClickCallback(VxObject* object, Callback callback);
    static void setMouseWheelCallback(VxObject* object, Callback callback);
    static void setObjectMouseEnabled(VxObject* object, Bool value);
    static void setObjectMouseButtons(VxObject* object, std::vector<Int> buttons);
    // Also moves the registration to its place for the new flag.
    static void setObjectMouseChildren(VxObject* object, Bool value);
    // False for an unregistered object.
    static Bool isObjectMouseEnabled(VxObject* object);
    // Throws for an unregistered object.
    static Bool isObjectMouseChildren(VxObject* object);

    // [SECTION] The plugin
    // Drops any registrations left and listens for state switches.
    VxMouseEventManager();
    ~VxMouseEventManager() override;

    void update(Float elapsed) override;
    void destroy() override;
    void clearRegistry();
    // Whether the mouse or a touch is over the registered object on one of its cameras.
    Bool checkOverlap(const ObjectMouseData& registration);
    Bool checkOverlapWithPoint(const ObjectMouseData& registration, const Ref<VxPoint>& point,
                               VxCamera* camera);
    // Rotates the point into the sprite's unrotated frame, then asks for a pixel whose
    // alpha (times the sprite's) is at least 1.
    Bool checkPixelPerfectOverlap(const Ref<VxPoint>& point, VxSprite* sprite, VxCamera* camera);

private:
    static Int _managers;
    static Int _listeners;
    static Bool _updating;
    Bool _listening = false;
    void stopListening();
    // Whether the pointer is inside the camera's view and over the registration there.
    Bool pointerOverlaps(const VxPointer& pointer, const ObjectMouseData& registration, VxCamera* camera);
    static void place(const Ref<ObjectMouseData>& registration);
    static void destroyList(List& list);
};

}  // namespace vexel
