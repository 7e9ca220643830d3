// Members of the gamepad and action classes by name, as scripts and layouts reach them.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Dynamic.h"
#include "vexel/input/GamepadTestEngine.h"
#include "vexel/input/actions/VxActionAnalog.h"
#include "vexel/input/actions/VxActionInputAnalogMouseMotion.h"
#include "vexel/input/actions/VxActionManager.h"
#include "vexel/input/actions/VxSteamController.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;
using test::GamepadTestEngine;

namespace {

// Gives the registry that describes the object. It holds no reference to the object, so the calls
// below pass propertySelf() along with it.
template <class T>
const VxPropertyRegistry& registryOf(T& object) {
    return object.propertyRegistry();
}

}  // namespace

TEST(VxGamepadMembers, PadsAndTheirLists) {
    GamepadTestEngine t;
    auto device = t.connect();
    // Raw control 6 is the one this pad's mapping reads as A. The frame that follows lets the pad
    // take the value in before anything is read.
    GamepadTestEngine::set(*device, 6, 1);
    t.frame();
    VxGamepad& pad = *t.gamepads().getByID(0);
    const VxPropertyRegistry& r = registryOf(pad);
    EXPECT_EQ(r.className(), "vexel.input.gamepad.VxGamepad");
    EXPECT_EQ(r.get(pad.propertySelf(), "name"), "Xbox 360 Controller");

    VxPropertyTarget pressed = r.getObject(pad.propertySelf(), "pressed");
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pressed.registry->get(pressed.self, "A"), true);
    EXPECT_EQ(pressed.registry->get(pressed.self, "B"), false);
    EXPECT_EQ(pressed.registry->get(pressed.self, "ANY"), true);
    // Only named buttons are members of the list; a raw number such as 22 is not. Raw ids go
    // through checkRaw instead.
    EXPECT_FALSE(pressed.registry->has("22"));
    EXPECT_THROW(pressed.registry->set(pressed.self, "A", false), Error);  // read-only

    VxPropertyTarget analog = r.getObject(pad.propertySelf(), "analog");
    // Nested objects are reached one hop at a time, from pad to analog to value, and each hop has
    // its own registry and self.
    VxPropertyTarget value = analog.registry->getObject(analog.self, "value");
    EXPECT_EQ(value.registry->get(value.self, "LEFT_STICK_X"), 0.0);

    // Writes are checked: an enumeration out of range or a value of the wrong type is refused
    // and changes nothing; the setters run.
    EXPECT_THROW(r.set(pad.propertySelf(), "model", 99), Error);
    EXPECT_THROW(r.set(pad.propertySelf(), "model", "PS4"), Error);
    EXPECT_EQ(pad.model, VxGamepadModel::XINPUT);
    // Enumerations cross the registry as Int, hence the cast.
    r.set(pad.propertySelf(), "model", static_cast<Int>(VxGamepadModel::PS4));
    // The label proves that the setter ran: had only the field been written, A would keep its
    // label from the old mapping.
    EXPECT_EQ(pad.getInputLabel(VxGamepadInputID::A), "x");
    // Choosing a model by hand leaves the detected one alone, so the two may differ from here on.
    EXPECT_EQ(pad.detectedModel, VxGamepadModel::XINPUT);
    r.set(pad.propertySelf(), "deadZone", 0.4);
    EXPECT_EQ(pad.get_deadZone(), 0.4);
    EXPECT_THROW(r.set(pad.propertySelf(), "name", "x"), Error);
    // The mapping may be read but not cleared, since the pad needs one to turn ids into raw
    // controls.
    EXPECT_THROW(r.setObject(pad.propertySelf(), "mapping", VxPropertyTarget{}), Error);
    // The attachment is optional, so null is a valid value here and empties it, unlike the mapping
    // above.
    r.set(pad.propertySelf(), "attachment", nullptr);
    EXPECT_FALSE(pad.attachment.has_value());

    VxPropertyTarget mapping = r.getObject(pad.propertySelf(), "mapping");
    // An unset text member reads as null.
    EXPECT_EQ(mapping.registry->get(mapping.self, "manufacturer"), nullptr);
    VxPropertyTarget stick = mapping.registry->getObject(mapping.self, "leftStick");
    EXPECT_EQ(stick.registry->get(stick.self, "rawUp"), 22);

    VxGamepadManager& m = t.gamepads();
    m.propertyRegistry().set(m.propertySelf(), "globalDeadZone", 0.3);
    // The manager's dead zone of 0.3 takes precedence over the pad's own 0.4 without overwriting
    // it. Once the global value is null again, the pad answers 0.4.
    EXPECT_EQ(pad.get_deadZone(), 0.3);
    m.propertyRegistry().set(m.propertySelf(), "globalDeadZone", nullptr);
    EXPECT_EQ(pad.get_deadZone(), 0.4);
    EXPECT_EQ(m.propertyRegistry().get(m.propertySelf(), "numActiveGamepads"), 1);
}

TEST(VxGamepadMembers, Actions) {
    GamepadTestEngine t;
    auto m = makeRef<VxActionManager>();
    const VxPropertyRegistry& r = m->propertyRegistry();
    // 3 is outside the enumeration and is refused, while 0 is the valid NONE: the range is
    // checked, not just the type.
    EXPECT_THROW(r.set(m->propertySelf(), "resetOnStateSwitch", 3), Error);
    r.set(m->propertySelf(), "resetOnStateSwitch", 0);
    EXPECT_EQ(m->resetOnStateSwitch, ResetPolicy::NONE);
    // The C++ member is called register_ because register is a reserved word; scripts use the
    // plain name.
    VxPropertyTarget reg = r.getObject(m->propertySelf(), "register");
    reg.registry->set(reg.self, "keyboardSet", 2);
    // The write went through the returned target into the manager's own register, not into a copy.
    EXPECT_EQ(m->register_->keyboardSet, 2);

    auto move = makeRef<VxActionAnalog>("move");
    const VxPropertyRegistry& a = move->propertyRegistry();
    EXPECT_EQ(a.className(), "vexel.input.actions.VxActionAnalog");
    EXPECT_EQ(a.get(move->propertySelf(), "name"), "move");
    a.set(move->propertySelf(), "_x", 0.5);
    // x is the reading side of _x, so the value written to the field shows through the getter.
    EXPECT_EQ(a.get(move->propertySelf(), "x"), 0.5);
    EXPECT_THROW(a.set(move->propertySelf(), "type", 2), Error);

    // A divisor of 0 written by name is not clamped again; the values become infinite, which
    // counts as movement, and nothing breaks.
    auto motion = makeRef<VxActionInputAnalogMouseMotion>(VxInputState::PRESSED);
    motion->propertyRegistry().set(motion->propertySelf(), "pixelsPerUnit", 0);
    // With a divisor of 0 the move of 3 becomes 3 / 0, which is infinity in floating point and not
    // an error.
    motion->updateXYPosition(3, 0);
    EXPECT_TRUE(std::isinf(motion->x));
    EXPECT_EQ(motion->xMoved.current, VxInputState::JUST_PRESSED);
    m->destroy();
}

TEST(VxGamepadMembers, MethodsOfPadsAndActions) {
    GamepadTestEngine t;
    auto device = t.connect();
    GamepadTestEngine::set(*device, 6, 1);
    t.frame();
    VxGamepadManager& m = t.gamepads();
    VxValue pad = vxCall(m, "getByID", {0});
    ASSERT_TRUE(pad.isObject());
    // The registry describes the class, so the pad itself still has to be passed as
    // pad.object.self in every call.
    const VxPropertyRegistry& p = *pad.object.registry;
    EXPECT_EQ(
        p.call(pad.object.self, "checkStatus", {VxGamepadInputID::A, VxInputState::JUST_PRESSED}).value(),
        true);
    // B is up and A is down; one match in the array is enough.
    EXPECT_EQ(
        p.call(pad.object.self, "anyPressed", {Dynamic::array({VxGamepadInputID::B, VxGamepadInputID::A})})
            .value(),
        true);
    EXPECT_EQ(p.call(pad.object.self, "firstJustPressedID").value(), VxGamepadInputID::A);
    // A raw id from a script cannot grow the button list.
    EXPECT_TRUE(p.call(pad.object.self, "getButton", {16777234}).isNull());
    // Counted after the lookup with the huge id, so a list grown by that call would show here.
    EXPECT_EQ(p.getList(pad.object.self, "buttons").size(), 21u);  // one per control read
    EXPECT_THROW(p.setList(pad.object.self, "buttons", std::nullopt), Error);
    EXPECT_EQ(vxCall(m, "anyJustPressed", {VxGamepadInputID::A}).value(), true);
    EXPECT_EQ(vxCall(m, "getModelFromDeviceName", {"Joy-Con (L)"}).value(),
              static_cast<Int>(VxGamepadModel::SWITCH_JOYCON_LEFT));
    // A list of plain numbers comes back as one array value and not as a list of objects, so it is
    // compared through value().
    EXPECT_EQ(vxCall(m, "getActiveGamepadIDs").value(), Dynamic::array({0}));

    VxPropertyTarget mapping = p.getObject(pad.object.self, "mapping");
    // This mapping has no control for GUIDE. The raw id is then -1 and the label null, and a
    // caller must not use the -1 as an index.
    EXPECT_EQ(mapping.registry->call(mapping.self, "getRawID", {VxGamepadInputID::GUIDE}).value(), -1);
    EXPECT_TRUE(mapping.registry->call(mapping.self, "getInputLabel", {VxGamepadInputID::GUIDE}).isNull());
    VxPropertyTarget justPressed = p.getObject(pad.object.self, "justPressed");
    EXPECT_EQ(justPressed.registry->call(justPressed.self, "check", {VxGamepadInputID::A}).value(), true);
    // check takes a button id and checkRaw a raw control. Only raw control 6 was set, so 7 is
    // false.
    EXPECT_EQ(justPressed.registry->call(justPressed.self, "checkRaw", {7}).value(), false);

    const VxPropertyRegistry& steam = VxSteamController::classStatics();
    // With no controllers available the call still answers a complete record with both fields
    // false, so callers can read it without a test for null.
    EXPECT_EQ(steam.call(nullptr, "getDigitalActionData", {0, 0}).value(),
              (Dynamic{{"bActive", false}, {"bState", false}}));
    EXPECT_EQ(steam.get(nullptr, "MAX_CONTROLLERS"), 0);
    EXPECT_THROW(steam.set(nullptr, "MAX_ORIGINS", 4), Error);

    // Actions are bound and checked by name; the adders answer the action for chaining.
    auto jump = makeRef<VxActionDigital>("jump");
    VxValue same = vxCall(*jump, "addGamepad", {VxGamepadInputID::A, VxInputState::PRESSED});
    EXPECT_EQ(same.object.self, jump->propertySelf());
    // The action reads the pad directly. It has not been added to a manager at this point, and A
    // is still held from the frame above.
    EXPECT_EQ(vxCall(*jump, "check").value(), true);
    EXPECT_EQ(jump->propertyRegistry().getList(jump->propertySelf(), "inputs").size(), 1u);

    auto actions = makeRef<VxActionManager>();
    // The action is passed as a target, which names the existing object. No set was made before
    // this call, yet the manager has one called "default" afterwards.
    EXPECT_EQ(vxCall(*actions, "addAction", {VxPropertyTraits<VxActionDigital>::target(jump.get())}).value(),
              true);
    EXPECT_EQ(vxCall(*actions, "getSetName", {0}).value(), "default");
    VxValue set = vxCall(*actions, "getSetActivatedForDevice", {static_cast<Int>(VxInputDevice::KEYBOARD)});
    // Compared by address: the keyboard uses the very set held at index 0.
    EXPECT_EQ(set.object.self, actions->sets[0]->propertySelf());
    EXPECT_THROW(vxCall(*actions, "activateSet", {0, 11, 0}), Error);  // no such device
    // The last argument is the pad id. Activating a set for pad 3 makes the per-pad list reach
    // index 3, which gives the 4 entries counted below for pads 0 to 3.
    vxCall(*actions, "activateSet", {0, static_cast<Int>(VxInputDevice::GAMEPAD), 3});
    VxPropertyTarget reg = actions->propertyRegistry().getObject(actions->propertySelf(), "register");
    EXPECT_EQ(reg.registry->getList(reg.self, "gamepadSets").size(), 4u);
    // The list can be read by name but not emptied, so the entries made by activateSet stay.
    EXPECT_THROW(reg.registry->setList(reg.self, "gamepadSets", std::nullopt), Error);
    EXPECT_EQ(reg.registry->call(reg.self, "cheapChecksum", {Dynamic::array({1, 2, 3})}).value(), 2566);
    actions->destroy();
}
