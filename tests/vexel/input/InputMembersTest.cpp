// Members of the keyboard, mouse and touch classes by name, as scripts and layouts reach
// them: methods with checked arguments, containers as lists that stay valid.
#include <gtest/gtest.h>

#include "platform/core/Dynamic.h"
#include "support/ErrorOf.h"

#include <functional>

#include "vexel/VxCamera.h"
#include "vexel/VxObject.h"
#include "vexel/input/InputTestEngine.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyList.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/mouse/VxMouseButton.h"
#include "vexel/input/mouse/VxMouseEventManager.h"
#include "vexel/input/touch/VxTouchManager.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {

// Calls a method by name and unwraps its plain value. Results that are objects or lists are read
// from the VxValue itself, as the tests do with getKey and getIsDown.
template <class O>
Dynamic valueOf(O& object, const char* method, const std::vector<VxValue>& args = {}) {
    return vxCall(object, method, args).value();
}

}  // namespace

TEST(InputMembers, InputsAndKeysByName) {
    test::InputTestEngine engine;
    VxInput input(7);
    vxCall(input, "press");
    EXPECT_EQ(input.current, VxInputState::JUST_PRESSED);
    vxCall(input, "update");
    // Two updates are needed to leave JUST_PRESSED: the first brings last up to current and keeps
    // the state, the second settles it to PRESSED.
    vxCall(input, "update");
    EXPECT_EQ(valueOf(input, "hasState", {VxInputState::PRESSED}), true);
    // 3 is no input state; the query answers false instead of throwing.
    EXPECT_EQ(valueOf(input, "hasState", {3}), false);

    VxKeyboard& keys = *VxG::keys;
    engine.key(SDL_SCANCODE_A, true, KMOD_NONE, SDLK_a);
    // The lists are read after a step because a just-pressed key is meant to be seen by exactly
    // one step.
    engine.step();
    // One held key is enough: ENTER is up and A is down, so the array answers true.
    EXPECT_EQ(valueOf(keys, "anyPressed", {Dynamic::array({VxKey::ENTER, VxKey::A})}), true);
    EXPECT_EQ(valueOf(keys, "checkStatus", {VxKey::A, VxInputState::JUST_PRESSED}), true);
    EXPECT_EQ(valueOf(keys, "firstJustPressed"), VxKey::A);
    VxValue down = vxCall(keys, "getIsDown");
    ASSERT_TRUE(down.isList);
    ASSERT_EQ(down.items.size(), 1u);
    // An item of a list carries its own registry and self pointer, and both are needed to read a
    // member from it.
    EXPECT_EQ(down.items[0].object.registry->get(down.items[0].object.self, "ID"), VxKey::A);
    VxValue a = vxCall(keys, "getKey", {VxKey::A});
    // The pointers must be equal: the caller gets the keyboard's own input, not a copy, so later
    // state changes show through it.
    EXPECT_EQ(a.object.self, static_cast<void*>(keys.getKey(VxKey::A)));
    EXPECT_TRUE(vxCall(keys, "getKey", {111}).isNull());
    // A single key is not wrapped into an array of one. The error names the argument, the method,
    // the class and the type that came.
    EXPECT_EQ(
        errorOf([&] { vxCall(keys, "anyPressed", {VxKey::A}); }),
        "Argument 1 of method \"anyPressed\" of vexel.input.keyboard.VxKeyboard takes an array, not Int");

    Dynamic record = valueOf(keys, "record");
    ASSERT_TRUE(record.is_array());
    EXPECT_EQ(record[0]["code"], VxKey::A);
    // Playback acts at once, so B reads as pressed on the next line without a step in between.
    vxCall(keys, "playback", {Dynamic::array({{{"code", VxKey::B}, {"value", VxInputState::PRESSED}}})});
    EXPECT_TRUE(keys.pressed->get_B());
    // Items that are not records with a code and a value are refused.
    EXPECT_THROW(vxCall(keys, "playback", {Dynamic::array({1, 2})}), Error);

    // The classes' own names.
    const VxPropertyRegistry& key = VxKey::classStatics();
    // Statics belong to no object, so the self argument is null.
    EXPECT_EQ(key.call(nullptr, "fromString", {"enter"}).value(), VxKey::ENTER);
    EXPECT_EQ(key.call(nullptr, "fromString", {nullptr}).value(), VxKey::NONE);
    EXPECT_EQ(key.call(nullptr, "toString", {VxKey::PRINTSCREEN}).value(), "PRINTSCREEN");
    // In C++ toString answers an empty string for a code without a name; by name that becomes
    // null, which a script can test for.
    EXPECT_TRUE(key.call(nullptr, "toString", {VxKey::NONE}).isNull());
}

TEST(InputMembers, ContainersAreTypedAndNeverFreedByAWrite) {
    test::InputTestEngine engine;
    VxKeyboard& keys = *VxG::keys;
    const VxPropertyRegistry& r = keys.propertyRegistry();
    void* self = keys.propertySelf();

    // A list write replaces the contents of the typed vector, and nullopt empties it. The
    // container itself stays, so C++ code can go on using the member.
    r.setList(self, "preventDefaultKeys", std::vector<VxValue>{VxKey::SPACE});
    EXPECT_EQ(keys.preventDefaultKeys, (std::vector<Int>{VxKey::SPACE}));
    r.setList(self, "preventDefaultKeys", std::nullopt);
    EXPECT_TRUE(keys.preventDefaultKeys.empty());

    // The key inputs can be replaced only by inputs; a wrong item leaves all 93 in place.
    const size_t keyCount = keys.get_keyList().size();
    // 5 is a plain number and not an input object, so the write must fail before the list is
    // touched. Both the C++ getter and the registry are asked for the size afterwards.
    EXPECT_THROW(r.setList(self, "_keyListArray", std::vector<VxValue>{VxValue(5)}), Error);
    EXPECT_EQ(keys.get_keyList().size(), keyCount);
    EXPECT_EQ(r.getList(self, "_keyListArray").size(), keyCount);

    // The state lists are read unguarded by game code: they may not become null.
    EXPECT_EQ(errorOf([&] { r.setObject(self, "pressed", VxPropertyTarget{}); }),
              "Property \"pressed\" of vexel.input.keyboard.VxKeyboard cannot be null");
    EXPECT_NE(keys.pressed, nullptr);

    // Emptied through its name, the keyboard still answers and takes events.
    r.setList(self, "_keyListArray", std::nullopt);
    EXPECT_FALSE(keys.pressed->get_ANY());
    engine.key(SDL_SCANCODE_A, true, KMOD_NONE, SDLK_a);
    engine.step();
    // A is still found and updated although the list is empty, so looking up a single key must not
    // depend on _keyListArray.
    EXPECT_TRUE(keys.pressed->get_A());

    VxTouchManager& touches = *VxG::touches;
    engine.finger(SDL_FINGERDOWN, 9, 100, 50);
    engine.step();
    std::vector<VxValue> list = touches.propertyRegistry().getList(touches.propertySelf(), "list");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].object.registry->get(list[0].object.self, "x"), 100);
    // The touch is found under id 0, not under the SDL finger id 9: game code must not pass SDL
    // ids to getByID.
    EXPECT_EQ(vxCall(touches, "getByID", {0}).object.self, list[0].object.self);
    touches.propertyRegistry().setList(touches.propertySelf(), "list", std::nullopt);
    engine.finger(SDL_FINGERUP, 9, 100, 50);
    engine.step(3);  // the forgotten touch is never retired, and nothing fails
    EXPECT_TRUE(touches.list.empty());
    EXPECT_EQ(VxTouchManager::classStatics().get(nullptr, "maxTouchPoints"), VxTouchManager::maxTouchPoints);
}

TEST(InputMembers, PointersAndTheMouseEventManagerByName) {
    test::InputTestEngine engine;
    VxMouse& mouse = *VxG::mouse;
    engine.moveMouse(100, 50);
    engine.step();
    auto cam = makeRef<VxCamera>(100, 50, 400, 300, 1);
    // The camera sits at (100, 50) with zoom 1 and the mouse is at the same point, so the position
    // relative to the camera is 100 - 100 = 0 and 50 - 50 = 0.
    VxValue screen = vxCall(mouse, "getScreenPosition", {VxPropertyTraits<VxCamera>::target(cam.get())});
    ASSERT_TRUE(screen.isObject());
    EXPECT_EQ(screen.object.registry->get(screen.object.self, "x"), 0.0);
    EXPECT_EQ(screen.object.registry->get(screen.object.self, "y"), 0.0);
    auto box = makeRef<VxObject>(90, 40, 20, 20);
    // The box spans 90 to 110 across and 40 to 60 down, so the mouse at (100, 50) lies inside it.
    EXPECT_EQ(valueOf(mouse, "overlaps", {VxPropertyTraits<VxObject>::target(box.get())}), true);
    // The camera argument may be left out, the object may not; the count is checked before the
    // method runs.
    EXPECT_EQ(errorOf([&] { vxCall(mouse, "overlaps"); }),
              "Method \"overlaps\" of vexel.input.mouse.VxMouse takes 1 to 2 arguments, not 0");
    // A setter called by name answers the value it was given, like an assignment.
    EXPECT_EQ(valueOf(mouse, "set_visible", {false}), false);
    EXPECT_FALSE(mouse.visible);

    const VxPropertyRegistry& buttons = VxMouseButton::staticProperties();
    VxValue right = buttons.call(nullptr, "getByID", {VxMouseButtonID::RIGHT});
    EXPECT_EQ(right.object.self, mouse.getButton(VxMouseButtonID::RIGHT)->propertySelf());
    // 0 is not the id of a button and gives null, so a caller has to test the result before using
    // it.
    EXPECT_TRUE(buttons.call(nullptr, "getByID", {0}).isNull());

    // By name an object is registered without callbacks; the registry can be read, not written.
    const VxPropertyRegistry& events = VxMouseEventManager::classStatics();
    VxPropertyTarget boxTarget = VxPropertyTraits<VxObject>::target(box.get());
    // This must run before the add below: asking about an object that is not registered is an
    // error, not false.
    EXPECT_EQ(errorOf([&] { events.call(nullptr, "isObjectMouseChildren", {boxTarget}); }),
              "VxMouseEventManager , isObjectMouseChildren() : object not found");
    // The second argument is the mouse-children flag, read back on the next line. The callbacks
    // that C++ callers can pass have no place here.
    events.call(nullptr, "add", {boxTarget, true});
    EXPECT_EQ(events.call(nullptr, "isObjectMouseChildren", {boxTarget}).value(), true);
    VxValue registration = events.call(nullptr, "getRegister", {boxTarget});
    ASSERT_TRUE(registration.isObject());
    // pixelPerfect was not passed to add, so this is its default.
    EXPECT_EQ(registration.object.registry->get(registration.object.self, "pixelPerfect"), true);
    EXPECT_EQ(events.getList(nullptr, "_registeredObjects").size(), 1u);
    EXPECT_THROW(events.setList(nullptr, "_registeredObjects", std::nullopt), Error);
    events.set(nullptr, "maxDoubleClickDelay", 300);
    EXPECT_EQ(VxMouseEventManager::maxDoubleClickDelay, 300);
    // The delay is static and outlives this test's engine, so it must not stay at 300 for the
    // tests that run after it in the same process.
    VxMouseEventManager::maxDoubleClickDelay = 500;
}
