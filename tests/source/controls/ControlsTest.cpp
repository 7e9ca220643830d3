/*
 * Checks the control set directly: its actions, the inputs bound to them, the gamepad records,
 * keyboard schemes, copying and lookups by name. Each test first starts a ControlsTestEngine,
 * which erases the save, so a new set begins with the fresh-save bindings. Tests of the binding
 * operations begin from emptySet instead, change bindings through the set's methods, and compare
 * either the raw inputs of an action or the codes that getInputsFor reports for one device. No key
 * or button is pressed here, so what is checked is the stored bindings and not the reaction to
 * events.
 */
#include "source/controls/Controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "source/controls/ControlsTestEngine.h"
#include "support/ErrorOf.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/actions/VxActionInputDigitalMouse.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;
using game::test::ControlsTestEngine;
using vexel::VxInputDevice;
using ID = vexel::VxGamepadInputID;
using K = vexel::VxKey;
using S = vexel::VxInputState;
using Codes = std::vector<Int>;

namespace {

// (device, code, trigger) of every input of an action, in order.
struct In {
    VxInputDevice device;
    Int code;
    Int trigger;
    // Part of the comparison, so the same button on two pads counts as two different inputs.
    Int deviceID;
    bool operator==(const In&) const = default;
};
// Flattens the input objects into plain values that compare by content, keeping their order, so a
// test also fails when inputs are bound in another order.
std::vector<In> inputsOf(const Controls::Action& action) {
    std::vector<In> out;
    for (const auto& i : action.inputs) out.push_back({i->device, i->inputID, i->trigger, i->deviceID});
    return out;
}
// The device id expected on every keyboard input; gamepad inputs carry the number of their pad
// instead.
constexpr Int FIRST = vexel::VxInputDeviceID::FIRST_ACTIVE;
In key(Int code, Int trigger) { return {VxInputDevice::KEYBOARD, code, trigger, FIRST}; }
In pad(Int code, Int trigger, Int id) { return {VxInputDevice::GAMEPAD, code, trigger, id}; }

// Searches the name list in order and returns a reference into the set, valid only while the set
// lives. An unknown name throws, so a typo fails the test with the name in the message.
Controls::Action& action(Controls& c, const char* name) {
    for (const auto& [n, a] : c.get_byName())
        if (n == name) return *a;
    throw platform::Error(std::string("no action ") + name);
}

// A set with nothing bound, for the binding operations.
platform::Ref<Controls> emptySet(const char* name = "test") {
    // Asking for the None scheme does not give an empty set, because construction loads the saved
    // keys and pad 0 whatever the scheme. Both are removed here, which also clears pad 0 from the
    // gamepad records.
    auto c = platform::makeRef<Controls>(name, KeyboardScheme::None());
    c->removeKeyboard();
    c->removeGamepad(0);
    return c;
}

}  // namespace

TEST(Controls, ActionsInOrderUnderTheirNames) {
    ControlsTestEngine t;
    Controls c("player0", KeyboardScheme::Solo());
    const std::vector<std::string> names{
        "up",          "left",       "right",      "down",         "up-press",      "left-press",
        "right-press", "down-press", "up-release", "left-release", "right-release", "down-release",
        "accept",      "back",       "pause",      "reset",        "cheat"};
    std::vector<std::string> actions, byName;
    for (const auto& a : c.digitalActions) actions.push_back(a->name);
    for (const auto& [n, a] : c.get_byName()) {
        byName.push_back(n);
        EXPECT_EQ(a->name, n);
    }
    // Both lists are compared as vectors, so the order of the actions matters as well as their
    // names.
    EXPECT_EQ(actions, names);
    EXPECT_EQ(byName, names);
    EXPECT_EQ(c.name, "player0");
    // The scheme passed to the constructor is not recorded: Solo goes in and None is reported.
    EXPECT_EQ(c.get_keyboardScheme(), KeyboardScheme::None());
    // These compare addresses, so the control must lead to the very action in the set. A direction
    // leads to its held action, not to the press or release one.
    EXPECT_EQ(c.getActionFromControl(Control::UP), &action(c, "up"));
    EXPECT_EQ(c.getActionFromControl(Control::PAUSE), &action(c, "pause"));
}

TEST(Controls, FreshSaveBindings) {
    ControlsTestEngine t;
    Controls c("p", KeyboardScheme::Solo());
    // The three actions of a direction hold the same codes in the same order, the pad button
    // before the keys, and differ only in the trigger state.
    EXPECT_EQ(inputsOf(action(c, "up")), (std::vector<In>{pad(ID::DPAD_UP, S::PRESSED, 0),
                                                          key(K::W, S::PRESSED), key(K::UP, S::PRESSED)}));
    EXPECT_EQ(inputsOf(action(c, "up-press")),
              (std::vector<In>{pad(ID::DPAD_UP, S::JUST_PRESSED, 0), key(K::W, S::JUST_PRESSED),
                               key(K::UP, S::JUST_PRESSED)}));
    EXPECT_EQ(inputsOf(action(c, "up-release")),
              (std::vector<In>{pad(ID::DPAD_UP, S::JUST_RELEASED, 0), key(K::W, S::JUST_RELEASED),
                               key(K::UP, S::JUST_RELEASED)}));
    EXPECT_EQ(inputsOf(action(c, "pause")),
              (std::vector<In>{pad(ID::START, S::JUST_PRESSED, 0), key(K::P, S::JUST_PRESSED),
                               key(K::ENTER, S::JUST_PRESSED), key(K::ESCAPE, S::JUST_PRESSED)}));
    // A fresh save has no kill key: no input at all rather than one that fires with no key down.
    EXPECT_TRUE(action(c, "reset").inputs.empty());
    EXPECT_TRUE(action(c, "cheat").inputs.empty());
    EXPECT_EQ(c.get_gamepadsAdded(), Codes{0});

    struct Case {
        Control control;
        Device device;
        Codes codes;
    };
    // Only pad 0 is bound on a fresh save, so asking for pad 1 gives an empty list and not the
    // buttons of pad 0.
    const Case cases[] = {
        {Control::UP, Device::Keys(), {K::W, K::UP}},
        {Control::DOWN, Device::Keys(), {K::S, K::DOWN}},
        {Control::LEFT, Device::Keys(), {K::A, K::LEFT}},
        {Control::RIGHT, Device::Keys(), {K::D, K::RIGHT}},
        {Control::ACCEPT, Device::Keys(), {K::Z, K::ENTER}},
        {Control::BACK, Device::Keys(), {K::BACKSPACE, K::ESCAPE}},
        {Control::RESET, Device::Keys(), {}},
        {Control::UP, Device::Gamepad(0), {ID::DPAD_UP}},
        {Control::RIGHT, Device::Gamepad(0), {ID::DPAD_RIGHT}},
        {Control::BACK, Device::Gamepad(0), {ID::B}},
        {Control::RESET, Device::Gamepad(0), {}},
        {Control::UP, Device::Gamepad(1), {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.getInputsFor(k.control, k.device), k.codes)
            << controlName(k.control) << " " << k.device.id;
    // Codes are appended to the list passed in: 5 stays first and W and UP follow.
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys(), {5}), (Codes{5, K::W, K::UP}));
}

TEST(Controls, BindAndUnbindGoByTheTable) {
    ControlsTestEngine t;
    auto c = emptySet();
    // One call on a direction reaches three actions, each with its own trigger: held, just pressed
    // and just released.
    c->bindKeys(Control::UP, {K::I});
    EXPECT_EQ(inputsOf(action(*c, "up")), (std::vector<In>{key(K::I, S::PRESSED)}));
    EXPECT_EQ(inputsOf(action(*c, "up-press")), (std::vector<In>{key(K::I, S::JUST_PRESSED)}));
    EXPECT_EQ(inputsOf(action(*c, "up-release")), (std::vector<In>{key(K::I, S::JUST_RELEASED)}));
    // NONE is skipped without ending the list, so X after it is still bound.
    c->bindKeys(Control::ACCEPT, {K::SPACE, K::NONE, K::X});
    EXPECT_EQ(inputsOf(action(*c, "accept")),
              (std::vector<In>{key(K::SPACE, S::JUST_PRESSED), key(K::X, S::JUST_PRESSED)}));
    c->bindButtons(Control::LEFT, 1, {ID::X, ID::NONE});
    c->bindButtons(Control::LEFT, 2, {ID::X});
    EXPECT_EQ(inputsOf(action(*c, "left-release")),
              (std::vector<In>{pad(ID::X, S::JUST_RELEASED, 1), pad(ID::X, S::JUST_RELEASED, 2)}));
    // Every action not named in the calls above must still be empty, which catches a control wired
    // to the wrong action. The rfind test at position 0 matches names that begin with left,
    // covering all three left actions.
    for (const auto& a : c->digitalActions) {
        const std::string n = a->name;
        if (n != "up" && n != "up-press" && n != "up-release" && n != "accept" && n.rfind("left", 0) != 0) {
            EXPECT_TRUE(a->inputs.empty()) << n;
        }
    }

    // Unbinding goes by pad as well as by button: X leaves pad 1 and stays on pad 2.
    c->unbindButtons(Control::LEFT, 1, {ID::X});
    EXPECT_EQ(inputsOf(action(*c, "left")), (std::vector<In>{pad(ID::X, S::PRESSED, 2)}));
    // Pad 1 gets its button back so that two pads hold X; the id -1 then removes it from both in
    // one call.
    c->bindButtons(Control::LEFT, 1, {ID::X});
    c->unbindButtons(Control::LEFT, -1, {ID::X});
    EXPECT_TRUE(action(*c, "left").inputs.empty());
    // Q was never bound to this control and is ignored, while X goes and SPACE stays.
    c->unbindKeys(Control::ACCEPT, {K::X, K::Q});
    EXPECT_EQ(inputsOf(action(*c, "accept")), (std::vector<In>{key(K::SPACE, S::JUST_PRESSED)}));
    c->unbindKeys(Control::UP, {K::I});
    EXPECT_TRUE(action(*c, "up-press").inputs.empty());
}

TEST(Controls, ReplaceBinding) {
    ControlsTestEngine t;
    struct Case {
        const char* what;
        Device device;
        // An empty optional means there is nothing to add or nothing to remove, so one call can do
        // a swap, an addition or a removal.
        std::optional<Int> add, remove;
        // The codes expected afterwards on the keyboard and on pad 1; both are checked in each
        // case, so a change on one device must not leak to the other.
        Codes keys, pad1;
    };
    const Case cases[] = {
        {"equal codes", Device::Keys(), K::W, K::W, {K::W}, {ID::A}},
        {"both null", Device::Keys(), std::nullopt, std::nullopt, {K::W}, {ID::A}},
        {"key swap", Device::Keys(), K::I, K::W, {K::I}, {ID::A}},
        {"key removal only", Device::Keys(), std::nullopt, K::W, {}, {ID::A}},
        {"key addition only", Device::Keys(), K::I, std::nullopt, {K::W, K::I}, {ID::A}},
        {"button swap", Device::Gamepad(1), ID::B, ID::A, {K::W}, {ID::B}},
        {"button of another pad", Device::Gamepad(2), ID::B, ID::A, {K::W}, {ID::A}},
    };
    for (const Case& k : cases) {
        auto c = emptySet();
        c->bindKeys(Control::UP, {K::W});
        c->bindButtons(Control::UP, 1, {ID::A});
        c->replaceBinding(Control::UP, k.device, k.add, k.remove);
        EXPECT_EQ(c->getInputsFor(Control::UP, Device::Keys()), k.keys) << k.what;
        EXPECT_EQ(c->getInputsFor(Control::UP, Device::Gamepad(1)), k.pad1) << k.what;
        // The three actions of the direction stay in step.
        EXPECT_EQ(action(*c, "up").inputs.size(), action(*c, "up-release").inputs.size()) << k.what;
    }
}

TEST(Controls, GamepadRecords) {
    ControlsTestEngine t;
    auto c = emptySet();
    EXPECT_TRUE(c->get_gamepadsAdded().empty());
    const Controls::GamepadMap map{{Control::ACCEPT, {ID::A}}, {Control::UP, {ID::DPAD_UP}}};
    c->addGamepad(0, map);
    c->addGamepad(1, map);
    // Adding pad 0 again moves its record to the end instead of repeating it: 0, then 0 1, then 1
    // 0.
    c->addGamepad(0, map);
    EXPECT_EQ(c->get_gamepadsAdded(), (Codes{1, 0}));
    // The literal form appends the record without looking for an earlier one, so pad 1 is listed
    // twice.
    c->addGamepadLiteral(1, map);
    EXPECT_EQ(c->get_gamepadsAdded(), (Codes{1, 0, 1}));
    // Only the record was moved when pad 0 was added again; its buttons were bound a second time,
    // so A appears twice.
    EXPECT_EQ(c->getInputsFor(Control::ACCEPT, Device::Gamepad(0)), (Codes{ID::A, ID::A}));

    // Takes out one record, the first 1, turning 1 0 1 into 0 1, yet unbinds all inputs of pad 1.
    // A pad can therefore be listed while it has no inputs.
    c->removeGamepad(1);
    EXPECT_EQ(c->get_gamepadsAdded(), (Codes{0, 1}));
    EXPECT_TRUE(c->getInputsFor(Control::ACCEPT, Device::Gamepad(1)).empty());
    EXPECT_EQ(c->getInputsFor(Control::ACCEPT, Device::Gamepad(0)).size(), 2u);
    c->bindKeys(Control::ACCEPT, {K::Z});
    // Without an id the inputs of all pads go, but the records stay as they were. The key bound
    // just before shows that the keyboard is left alone.
    c->removeGamepad();
    EXPECT_EQ(c->get_gamepadsAdded(), (Codes{0, 1}));
    for (const auto& a : c->digitalActions)
        for (const auto& i : a->inputs) EXPECT_EQ(i->device, VxInputDevice::KEYBOARD) << a->name;
    EXPECT_EQ(c->getInputsFor(Control::ACCEPT, Device::Keys()), Codes{K::Z});

    c->addDefaultGamepad(3);
    struct Case {
        Control control;
        Codes buttons;
    };
    // Directions get the stick as well as the pad buttons, and cheat gets nothing. RESET has a
    // button here, unlike in the fresh-save bindings.
    const Case defaults[] = {
        {Control::ACCEPT, {ID::A}},
        {Control::BACK, {ID::B}},
        {Control::UP, {ID::DPAD_UP, ID::LEFT_STICK_DIGITAL_UP}},
        {Control::DOWN, {ID::DPAD_DOWN, ID::LEFT_STICK_DIGITAL_DOWN}},
        {Control::LEFT, {ID::DPAD_LEFT, ID::LEFT_STICK_DIGITAL_LEFT}},
        {Control::RIGHT, {ID::DPAD_RIGHT, ID::LEFT_STICK_DIGITAL_RIGHT}},
        {Control::PAUSE, {ID::START}},
        {Control::RESET, {ID::Y}},
        {Control::CHEAT, {}},
    };
    for (const Case& k : defaults)
        EXPECT_EQ(c->getInputsFor(k.control, Device::Gamepad(3)), k.buttons) << controlName(k.control);
    EXPECT_EQ(c->get_gamepadsAdded(), (Codes{0, 1, 3}));
    // For a gamepad this removes both the inputs and the record.
    c->removeDevice(Device::Gamepad(3));
    EXPECT_TRUE(c->getInputsFor(Control::UP, Device::Gamepad(3)).empty());
    EXPECT_EQ(c->get_gamepadsAdded(), (Codes{0, 1}));
}

TEST(Controls, SchemesAreMergedButSelectNothing) {
    ControlsTestEngine t;
    using KS = KeyboardScheme;
    struct Case {
        KS from, merged, result;
    };
    // None gives way to whatever is merged into it and changes nothing when merged into another.
    // Two different schemes, such as Solo and Duo(true), end as Custom, and Custom stays Custom.
    const Case cases[] = {
        {KS::None(), KS::None(), KS::None()},       {KS::None(), KS::Solo(), KS::Solo()},
        {KS::None(), KS::Duo(true), KS::Duo(true)}, {KS::Solo(), KS::Duo(true), KS::Custom()},
        {KS::Solo(), KS::None(), KS::Solo()},       {KS::Custom(), KS::Solo(), KS::Custom()},
    };
    for (const Case& k : cases) {
        auto c = emptySet();
        // A set starts at None, so the first merge puts it into the scheme the case begins from.
        c->mergeKeyboardScheme(k.from);
        c->mergeKeyboardScheme(k.merged);
        EXPECT_EQ(c->get_keyboardScheme(), k.result);
    }

    // Every scheme reloads the same saved bindings, and so does removing the keyboard.
    Controls c("p", KS::Solo());
    const Codes up = c.getInputsFor(Control::UP, Device::Keys());
    // Comparing with the first list also shows that a reload replaces the keys: five rounds must
    // not pile up duplicates, and the scheme still reads None after each.
    for (KS scheme : {KS::Solo(), KS::Duo(true), KS::Duo(false), KS::None(), KS::Custom()}) {
        c.setKeyboardScheme(scheme, false);
        EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), up);
        EXPECT_EQ(c.get_keyboardScheme(), KS::None());
    }
    // Removing the keyboard directly leaves no keys, whereas removing it as a device loads the
    // saved ones again.
    c.removeKeyboard();
    EXPECT_TRUE(c.getInputsFor(Control::UP, Device::Keys()).empty());
    c.removeDevice(Device::Keys());
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), up);
    // The pad binding is still there exactly once after all the keyboard reloads.
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Gamepad(0)), Codes{ID::DPAD_UP});
}

TEST(Controls, CopiesShareInputs) {
    ControlsTestEngine t;
    auto source = emptySet("source");
    source->bindKeys(Control::ACCEPT, {K::Z});
    source->addGamepad(2, {{Control::ACCEPT, {ID::A}}});
    // A second pad on another control, so that copying everything can be told from copying pad 2
    // by the records.
    source->addGamepad(4, {{Control::BACK, {ID::B}}});
    source->mergeKeyboardScheme(KeyboardScheme::Solo());

    struct Case {
        const char* what;
        std::optional<Device> device;
        Codes keys, pad2, pads;
        KeyboardScheme scheme;
    };
    // The scheme travels only when the keyboard is copied, and pad records only when pads are.
    // Copying with id -1 brings over the inputs of pad 2 but records -1 itself, not 2 and 4.
    const Case cases[] = {
        {"all", std::nullopt, {K::Z}, {ID::A}, {7, 2, 4}, KeyboardScheme::Solo()},
        {"keys", Device::Keys(), {K::Z}, {}, {7}, KeyboardScheme::Solo()},
        {"pad 2", Device::Gamepad(2), {}, {ID::A}, {7, 2}, KeyboardScheme::None()},
        {"every pad", Device::Gamepad(-1), {}, {ID::A}, {7, -1}, KeyboardScheme::None()},
    };
    for (const Case& k : cases) {
        auto target = emptySet("target");
        // A record with no inputs, which has to stay first in the list in each case.
        target->addGamepad(7, {});
        source->copyTo(*target, k.device);
        EXPECT_EQ(target->getInputsFor(Control::ACCEPT, Device::Keys()), k.keys) << k.what;
        EXPECT_EQ(target->getInputsFor(Control::ACCEPT, Device::Gamepad(2)), k.pad2) << k.what;
        EXPECT_EQ(target->get_gamepadsAdded(), k.pads) << k.what;
        EXPECT_EQ(target->get_keyboardScheme(), k.scheme) << k.what;
        // Copying again adds no input twice: the two sets hold the same input objects.
        source->copyTo(*target, k.device);
        // References to the live lists, read after the second copy. In the first case accept must
        // hold two inputs, Z and A of pad 2, and not four.
        const auto& mine = action(*target, "accept").inputs;
        const auto& theirs = action(*source, "accept").inputs;
        EXPECT_EQ(mine.size(), k.keys.size() + k.pad2.size()) << k.what;
        // Looks for the same input object in the source, not for one with equal codes.
        for (const auto& i : mine)
            EXPECT_NE(std::find(theirs.begin(), theirs.end(), i), theirs.end()) << k.what;
    }
}

TEST(Controls, DialogueNames) {
    ControlsTestEngine t;
    Controls c("p", KeyboardScheme::Solo());
    // The saved gamepad buttons are bound before the keys.
    EXPECT_EQ(c.getDialogueNameFromToken("UP"), "(DPAD_UP)");
    // The token's letter case does not matter, and the first input of the action gives the name.
    // Buttons are shown in round brackets and keys in square ones.
    EXPECT_EQ(c.getDialogueNameFromToken("accept"), "(A)");
    // With the pads gone the first key moves to the front, so the same token now gives Z.
    c.removeGamepad();
    EXPECT_EQ(c.getDialogueNameFromToken("accept"), "[Z]");
    EXPECT_EQ(c.getDialogueNameFromToken("Back"), "[BACKSPACE]");
    // An action with no inputs gives an empty text, while a token that names no control is an
    // error.
    EXPECT_EQ(c.getDialogueNameFromToken("reset"), "");
    EXPECT_EQ(errorOf([&] { c.getDialogueNameFromToken("jump"); }), "no such control: jump");

    auto e = emptySet();
    Controls::Action& a = action(*e, "accept");
    a.addGamepad(ID::A, S::JUST_PRESSED, 0);
    EXPECT_EQ(Controls::getDialogueName(a), "(A)");
    a.removeAll();
    // A code without a name still gets the brackets of its device, with null inside. Clearing the
    // action first matters, since only its first input is looked at.
    a.addGamepad(99, S::JUST_PRESSED, 0);
    EXPECT_EQ(Controls::getDialogueName(a), "(null)");
    a.removeAll();
    a.addKey(999, S::JUST_PRESSED);
    EXPECT_EQ(Controls::getDialogueName(a), "[null]");
    a.removeAll();
    // Only keys and gamepad buttons have a dialogue form; a mouse input raises an error.
    a.addMouse(0, S::JUST_PRESSED);
    EXPECT_EQ(errorOf([&] { Controls::getDialogueName(a); }), "unhandled device: MOUSE");
}

TEST(Controls, PropertiesByName) {
    ControlsTestEngine t;
    Controls c("p", KeyboardScheme::Solo());
    const auto& registry = c.propertyRegistry();
    for (const char* name : {"UP", "LEFT", "RIGHT", "DOWN", "UP_P", "LEFT_P", "RIGHT_P", "DOWN_P", "UP_R",
                             "LEFT_R", "RIGHT_R", "DOWN_R", "ACCEPT", "BACK", "PAUSE", "RESET", "CHEAT"}) {
        // The properties can be read by name but not written: setting one must produce an error.
        EXPECT_EQ(registry.get<bool>(c.propertySelf(), name), false) << name;
        EXPECT_NE(errorOf([&] { registry.set(c.propertySelf(), name, true); }), "") << name;
    }
    // The action set's own members stay reachable through the set.
    EXPECT_EQ(registry.get<std::string>(c.propertySelf(), "name"), "p");
    // The action field behind the property is not exposed under its own name.
    EXPECT_NE(errorOf([&] { registry.get<bool>(c.propertySelf(), "_up"); }), "");
    EXPECT_FALSE(c.checkByName("up"));
    // An unknown name reads false without an error, so false alone does not tell a misspelt name
    // from an idle action.
    EXPECT_FALSE(c.checkByName("nothing"));
}
