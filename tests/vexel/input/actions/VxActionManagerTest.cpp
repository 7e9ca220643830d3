/*
 * Covers which action sets are active for which device, and the manager that owns those sets.
 * ActionSetRegister stores set positions per device, with -1 for no set, and turns them into the
 * sets' active flags. VxActionManager keeps the list of sets, passes activation on to its register
 * and updates the actions in active sets. It also reacts to state switches and gamepad
 * connections, and writes and reads its sets as JSON. Managers hook into global signals, so the
 * tests also check that a destroyed one is no longer called.
 */
#include "platform/core/Dynamic.h"
#include "vexel/input/actions/VxActionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "vexel/input/GamepadTestEngine.h"
#include "vexel/input/actions/VxSteamController.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

using namespace vexel;
using D = VxInputDevice;
using DeviceID = VxInputDeviceID;
using S = VxInputState;
using test::GamepadTestEngine;

namespace {

// The names are s0, s1 and so on, matching the positions that the register stores.
std::vector<Ref<VxActionSet>> makeSets(int n) {
    std::vector<Ref<VxActionSet>> sets;
    for (int i = 0; i < n; ++i) sets.push_back(makeRef<VxActionSet>("s" + std::to_string(i)));
    return sets;
}

std::vector<bool> activeFlags(const std::vector<Ref<VxActionSet>>& sets) {
    std::vector<bool> flags;
    for (const auto& s : sets) flags.push_back(s->active);
    return flags;
}

}  // namespace

// [SECTION] Register

TEST(ActionSetRegister, Choices) {
    GamepadTestEngine t;
    ActionSetRegister r;
    EXPECT_TRUE(VxSteamController::controllers.has_value());
    r.activate(2, D::GAMEPAD, 3);
    // The list grows just far enough to hold pad 3, and the slots in between are filled with -1.
    EXPECT_EQ(r.gamepadSets, (std::vector<Int>{-1, -1, -1, 2}));
    r.setActivate(1, D::GAMEPAD, DeviceID::ALL, true);
    // Choosing a set for all pads resets the single-pad entries but keeps the list's length.
    EXPECT_EQ(r.gamepadSets, (std::vector<Int>{-1, -1, -1, -1}));
    EXPECT_EQ(r.gamepadAllSet, 1);

    r.keyboardSet = 4;
    // Deactivating clears the keyboard's choice even though it names set 4 and not set 1. The
    // device ID 9 plays no part, as there is one keyboard slot.
    r.setActivate(1, D::KEYBOARD, 9, false);
    EXPECT_EQ(r.keyboardSet, -1);
    r.mouseSet = 3;
    r.gamepadSets = {0, 2};
    // Device NONE resets the mouse, the all-pads choice and the single-pad entries together,
    // whatever sets they name.
    r.setActivate(0, D::NONE, DeviceID::ALL);
    EXPECT_EQ(r.mouseSet, -1);
    EXPECT_EQ(r.gamepadAllSet, -1);
    EXPECT_EQ(r.gamepadSets, (std::vector<Int>{-1, -1}));

    // NONE as the id clears by set; FIRST_ACTIVE with no active pad writes nothing; other
    // negative ids write nothing.
    r.gamepadSets = {2, 1, 2};
    r.setActivate(2, D::GAMEPAD, DeviceID::NONE);
    // Only the entries equal to set 2 are cleared, so pad 1 keeps set 1.
    EXPECT_EQ(r.gamepadSets, (std::vector<Int>{-1, 1, -1}));
    r.setActivate(5, D::GAMEPAD, DeviceID::FIRST_ACTIVE);
    r.setActivate(5, D::GAMEPAD, -9);
    EXPECT_EQ(r.gamepadSets, (std::vector<Int>{-1, 1, -1}));
    r.setActivate(5, D::STEAM_CONTROLLER, DeviceID::FIRST_ACTIVE);
    EXPECT_TRUE(r.steamControllerSets.empty());

    // An id as large as a script may pass does not grow the lists.
    r.setActivate(1, D::GAMEPAD, 2000000000);
    r.setActivate(1, D::STEAM_CONTROLLER, ActionSetRegister::MAX_DEVICES);
    EXPECT_EQ(r.gamepadSets.size(), 3u);
    EXPECT_TRUE(r.steamControllerSets.empty());
    // The highest accepted ID is MAX_DEVICES - 1, which grows the list to exactly MAX_DEVICES
    // entries.
    r.setActivate(1, D::STEAM_CONTROLLER, ActionSetRegister::MAX_DEVICES - 1);
    EXPECT_EQ(r.steamControllerSets.size(), size_t(ActionSetRegister::MAX_DEVICES));
}

TEST(ActionSetRegister, ActiveFlags) {
    ActionSetRegister r;
    auto sets = makeSets(3);
    r.gamepadAllSet = 0;
    r.gamepadSets = {-1, 2};
    r.markActiveSets(sets);
    EXPECT_EQ(activeFlags(sets), (std::vector<bool>{true, false, false}));  // all-pads hides per-pad
    r.keyboardSet = 2;
    r.markActiveSets(sets);
    EXPECT_EQ(activeFlags(sets), (std::vector<bool>{true, false, true}));
    r.gamepadAllSet = -1;
    r.keyboardSet = 7;  // names no set: skipped
    r.markActiveSets(sets);
    // Flags are rebuilt on each call, so set 0 loses its flag. With the all-pads choice gone, the
    // entry for pad 1 counts again and keeps set 2 active.
    EXPECT_EQ(activeFlags(sets), (std::vector<bool>{false, false, true}));

    // Two running sums modulo 255 are combined: 1, 3, 6 and 1, 4, 10 give 10 * 256 + 6 = 2566, so
    // the order of the numbers matters. For the largest 32-bit value, which leaves 127, the sums
    // end at 254 and (127 + 254) mod 255 = 126.
    EXPECT_EQ(ActionSetRegister::cheapChecksum({1, 2, 3}), 2566);
    EXPECT_EQ(ActionSetRegister::cheapChecksum({}), 0);
    // Sums that would pass the integer range stay exact.
    EXPECT_EQ(ActionSetRegister::cheapChecksum({2147483647, 2147483647}), (126 << 8) | 254);
    std::vector<Int> list{1, 2, 1};
    ActionSetRegister::clearSetFromArray(1, list);
    EXPECT_EQ(list, (std::vector<Int>{-1, 2, -1}));
    // Passing -1 means any set, so the remaining 2 is cleared as well.
    ActionSetRegister::clearSetFromArray(-1, list);
    EXPECT_EQ(list, (std::vector<Int>{-1, -1, -1}));
}

// [SECTION] Manager

TEST(VxActionManager, DefaultSetAndPositions) {
    GamepadTestEngine t;
    auto m = makeRef<VxActionManager>();
    // The position is out of range, so the action is refused, but this first call still creates
    // the default set.
    EXPECT_FALSE(m->addAction(makeRef<VxActionDigital>("x"), 3));
    ASSERT_EQ(m->get_numSets(), 1);
    EXPECT_EQ(m->getSetName(0), "default");
    EXPECT_EQ(m->defaultSet.get(), m->getSet(0));
    EXPECT_TRUE(m->getSet(0)->digitalActions.empty());
    EXPECT_TRUE(m->addAction(makeRef<VxActionDigital>("up")));
    EXPECT_EQ(m->register_->mouseSet, 0);
    EXPECT_EQ(m->register_->keyboardSet, 0);
    // The default set starts active for mouse, keyboard and all pads, which is why pad 5 resolves
    // to it although no such pad is connected.
    EXPECT_EQ(m->register_->gamepadAllSet, 0);
    EXPECT_EQ(m->getSetActivatedForDevice(D::GAMEPAD, 5), m->getSet(0));

    auto menu = makeRef<VxActionSet>("menu");
    EXPECT_EQ(m->addSet(menu), 1);
    // Adding the same set twice or adding null returns -1, so the result must be checked before it
    // is used as a position.
    EXPECT_EQ(m->addSet(menu), -1);
    EXPECT_EQ(m->addSet(nullptr), -1);
    EXPECT_FALSE(menu->active);
    EXPECT_EQ(m->getSetIndex("menu"), 1);
    EXPECT_EQ(m->getSetIndex("nope"), -1);
    EXPECT_EQ(m->getSetName(-1), "");
    EXPECT_EQ(m->getSet(m->get_numSets()), nullptr);

    m->activateSet(1, D::KEYBOARD, 0);
    EXPECT_TRUE(menu->active);
    m->deactivateSet(0);
    // Set 1 goes inactive too, although position 0 was named: deactivating clears the devices'
    // choices without comparing them with that position.
    EXPECT_EQ(activeFlags(m->sets), (std::vector<bool>{false, false}));
    EXPECT_EQ(m->getSetActivatedForDevice(D::MOUSE), nullptr);

    // Activation follows the position, not the set.
    m->activateSet(1, D::MOUSE, 0);
    // This reference keeps the set alive after its removal, so that removing it a second time can
    // be tried.
    auto keep = m->sets[0];
    EXPECT_TRUE(m->removeSet(keep));
    EXPECT_FALSE(m->removeSet(keep));
    EXPECT_EQ(m->register_->mouseSet, 1);
    // The menu moved down to position 0 while the mouse still names position 1, so no set is found
    // until another is added there.
    EXPECT_EQ(m->getSetActivatedForDevice(D::MOUSE), nullptr);
    m->addSet(makeRef<VxActionSet>("late"));
    EXPECT_EQ(m->getSetActivatedForDevice(D::MOUSE)->name, "late");

    auto action = makeRef<VxActionDigital>("a");
    action->addKey(1, S::PRESSED);
    menu->add(action);
    // Position 5 does not exist. The menu now sits at 0, where the next call finds the action.
    EXPECT_FALSE(m->removeAction(action, 5));
    EXPECT_TRUE(m->removeAction(action, 0));
    // Removal also strips the action of its bindings, so one meant for use elsewhere has to be
    // bound again.
    EXPECT_TRUE(action->inputs.empty());
    m->destroy();
}

TEST(VxActionManager, StateSwitchPolicies) {
    GamepadTestEngine t;
    auto m = makeRef<VxActionManager>();
    m->addAction(makeRef<VxActionDigital>("a"));
    auto menu = makeRef<VxActionSet>("menu");
    m->addSet(menu);
    // A reference of its own lets the test look at the set after the manager has let go of it.
    Ref<VxActionSet> first = m->defaultSet;
    VxG::signals->preStateSwitch.dispatch();
    // The initial policy drops the default set alone; the menu stays and slides to position 0, so
    // stored positions may now mean another set.
    ASSERT_EQ(m->get_numSets(), 1);
    EXPECT_EQ(m->sets[0], menu);
    EXPECT_EQ(m->defaultSet, nullptr);
    EXPECT_TRUE(first->digitalActions.empty());  // destroyed

    m->resetOnStateSwitch = ResetPolicy::NONE;
    m->removeSet(menu);
    // With no sets left, adding an action creates a new default set, which the NONE policy then
    // has to keep.
    m->addAction(makeRef<VxActionDigital>("b"));
    VxG::signals->preStateSwitch.dispatch();
    EXPECT_EQ(m->get_numSets(), 1);
    EXPECT_NE(m->defaultSet, nullptr);

    m->resetOnStateSwitch = ResetPolicy::ALL_SETS;
    m->addSet(makeRef<VxActionSet>("x"));
    VxG::signals->preStateSwitch.dispatch();
    // ALL_SETS also removes sets that were added by hand.
    EXPECT_EQ(m->get_numSets(), 0);
    EXPECT_EQ(m->defaultSet, nullptr);
    m->destroy();
}

TEST(VxActionManager, GamepadConnections) {
    GamepadTestEngine t;
    auto m = makeRef<VxActionManager>();
    std::vector<std::string> log;
    m->deviceConnected.add([&](D d, Int id, String model) {
        log.push_back("+" + std::string(vxInputDeviceName(d)) + ":" + std::to_string(id) + ":" + model);
    });
    m->deviceDisconnected.add(
        [&](D, Int id, String model) { log.push_back("-" + std::to_string(id) + ":" + model); });
    auto pad0 = t.connect("Wireless Controller");
    auto pad1 = t.connect("Pro Controller");
    auto pad2 = t.connect("Some Pad");
    // Pad 0 has a set of its own, pad 1 none; then all pads get one.
    m->addSet(makeRef<VxActionSet>("p0"));
    m->activateSet(0, D::GAMEPAD, 0);
    t.input->removeDevice(pad0.get());
    t.input->removeDevice(pad1.get());
    m->activateSet(0, D::GAMEPAD, DeviceID::ALL);
    t.input->removeDevice(pad2.get());
    // Connections are all reported, but a disconnection only for a pad that has a set: pad 0 by
    // its own choice and pad 2 through ALL. Pad 1 had neither when it left, so it has no "-1"
    // entry. The model is worked out from the device name.
    EXPECT_EQ(log, (std::vector<std::string>{"+GAMEPAD:0:ps4", "+GAMEPAD:1:switch_pro", "+GAMEPAD:2:unknown",
                                             "-0:ps4", "-2:unknown"}));
    m->destroy();
}

TEST(VxActionManager, UpdatesOnlyActiveSetsAsAnInputManager) {
    GamepadTestEngine t;
    // Registered as an input manager, it is updated by the engine's frame and needs no explicit
    // update() here.
    auto m = VxG::inputs->add(makeRef<VxActionManager>());
    Int fired = 0;
    // An input that is true on every check, so the callback count depends on the set's activation
    // alone.
    struct Always : VxActionInputDigital {
        Always() : VxActionInputDigital(VxInputDevice::OTHER, 0, S::PRESSED) {}
        Bool check(VxAction&) override { return true; }
    };
    auto action = makeRef<VxActionDigital>("a", [&](VxActionDigital&) { ++fired; });
    action->add(makeRef<Always>());
    auto idle = makeRef<VxActionSet>("idle");
    idle->add(action);
    m->addSet(idle);
    t.frame();
    EXPECT_EQ(fired, 0);
    m->activateSet(0, D::KEYBOARD, 0);
    t.frame();
    EXPECT_EQ(fired, 1);
}

TEST(VxActionManager, JsonRoundTrip) {
    GamepadTestEngine t;
    auto m = makeRef<VxActionManager>();
    // Parsing and dumping again removes the line breaks and tabs, so the comparison covers content
    // and not layout.
    EXPECT_EQ(Dynamic::parse(m->exportToJson()).dump(), R"({"actionSets":[]})");
    auto menu = makeRef<VxActionSet>("menu");
    menu->add(makeRef<VxActionDigital>("up"));
    menu->add(makeRef<VxActionDigital>("down"));
    m->addSet(menu);
    auto play = makeRef<VxActionSet>("play");
    play->add(makeRef<VxActionAnalog>("move"));
    m->addSet(play);
    String text = m->exportToJson();
    EXPECT_EQ(Dynamic::parse(text).dump(),
              R"({"actionSets":[{"name":"menu","analogActions":[],"digitalActions":["up","down"]},)"
              R"({"name":"play","analogActions":["move"],"digitalActions":[]}]})");
    // Index 1 is right behind the opening brace, which shows that the export is indented with
    // tabs.
    EXPECT_EQ(text.find("\n\t\"actionSets\""), 1u);

    auto other = makeRef<VxActionManager>();
    Int digitalCalls = 0;
    // The result is the number of sets created. The callback is attached to the imported digital
    // actions, because JSON carries only their names.
    EXPECT_EQ(other->initFromJson(Dynamic::parse(text), [&](VxActionDigital&) { ++digitalCalls; }), 2);
    ASSERT_EQ(other->get_numSets(), 2);
    EXPECT_EQ(other->exportToJson(), text);
    EXPECT_FALSE(other->sets[0]->active);  // imported sets wait for activation
    // The callback is invoked directly, since an inactive set would not be updated.
    other->sets[0]->digitalActions[1]->callback(*other->sets[0]->digitalActions[1]);
    EXPECT_EQ(digitalCalls, 1);
    m->destroy();
    other->destroy();
}

TEST(VxActionManager, BadJsonIsSkippedWithATrace) {
    GamepadTestEngine t;
    std::vector<std::string> traces;
    platform::setTraceSink([&](const platform::TraceLine& l) { traces.push_back(l.message); });
    auto m = makeRef<VxActionManager>();
    // Null, an object without the list and a null list all count as nothing to import and leave no
    // trace.
    EXPECT_EQ(m->initFromJson(nullptr), 0);
    EXPECT_EQ(m->initFromJson(Dynamic::parse("{}")), 0);
    EXPECT_EQ(m->initFromJson(Dynamic::parse(R"({"actionSets": null})")), 0);
    EXPECT_TRUE(traces.empty());
    EXPECT_EQ(m->initFromJson(Dynamic::parse("[1]")), 0);
    EXPECT_EQ(m->initFromJson(Dynamic::parse(R"({"actionSets": "menu"})")), 0);
    EXPECT_EQ(
        m->initFromJson(Dynamic::parse(R"({"actionSets": [{"digitalActions": ["a"]}, 3, {"name": "ok"}]})")),
        1);
    // One of the three entries above becomes a set; bad neighbours do not stop the import.
    EXPECT_EQ(m->get_numSets(), 1);
    // The list was empty after the first three imports, so the five messages all come from the
    // malformed ones.
    EXPECT_EQ(traces.size(), 5u);
    // The sink refers to the local traces vector, so it must be taken down before the test
    // returns.
    platform::setTraceSink(nullptr);
    m->destroy();
}

TEST(VxActionManager, ADestroyedManagerIsNotCalledBack) {
    GamepadTestEngine t;
    auto m = makeRef<VxActionManager>();
    Int calls = 0;
    m->deviceConnected.add([&](D, Int, String) { ++calls; });
    m->addAction(makeRef<VxActionDigital>("a"));
    m->destroy();
    EXPECT_EQ(m->register_, nullptr);
    EXPECT_TRUE(m->sets.empty());
    // Both events the manager listened to are raised again; a listener left behind would run on a
    // manager without a register.
    t.connect();
    VxG::signals->preStateSwitch.dispatch();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(VxSteamController::onControllerConnect);
    // Asking a destroyed manager is harmless.
    EXPECT_FALSE(m->addAction(makeRef<VxActionDigital>("b")));
    EXPECT_EQ(m->getSetActivatedForDevice(D::KEYBOARD), nullptr);
    m->activateSet(0, D::KEYBOARD, 0);
    m->update();
    // A second destroy must do no harm, as an owner may call it on a manager that is already torn
    // down.
    m->destroy();

    // Nor is one that goes without destroy.
    {
        auto gone = makeRef<VxActionManager>();
        // Creating the manager installs the static connection hook, and leaving the scope has to
        // clear it, or the hook would outlive its target.
        EXPECT_TRUE(VxSteamController::onControllerConnect);
    }
    EXPECT_FALSE(VxSteamController::onControllerConnect);
    // Raised once more after the manager's memory is gone; getting through without a crash is the
    // check.
    t.connect();
    VxG::signals->preStateSwitch.dispatch();
}
