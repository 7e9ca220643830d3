/*
 * Checks how players are created from the gamepads present and which buttons their controls then
 * answer to. PlayerSettings::init makes player 1 in every case and player 2 when the active count
 * and pad slot 1 both allow it; calling it again keeps existing players and goes over the pads
 * once more. Tests with pads drive SDL virtual controllers through the Pads fixture, where an
 * input change has to be pumped into the engine and then stepped before the actions show it.
 * Players and signals are static state shared by all calls, which is why reset appears between
 * scenarios.
 */
#include "source/controls/PlayerSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "source/controls/Controls.h"
#include "source/controls/ControlsTestEngine.h"
#include "support/VirtualPad.h"
#include "vexel/input/actions/VxActionManager.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"

using namespace game;
using game::test::ControlsTestEngine;
using ID = vexel::VxGamepadInputID;
using Codes = std::vector<Int>;
using Lines = std::vector<std::string>;

namespace {

// The engine reading SDL's controllers, with virtual pads plugged in by the test.
struct Pads : ControlsTestEngine {
    // Entries stay in plug order and are kept after unplugging, so an index passed to press or
    // unplug keeps meaning the same pad.
    std::vector<std::unique_ptr<VirtualPad>> pads;

    Pads() : ControlsTestEngine(true) {}
    ~Pads() {
        // This body runs before the base class is torn down, so the engine is still there when the
        // pump delivers the removals. Pads that a test already unplugged are detached a second
        // time here, which detach has to tolerate.
        for (auto& p : pads) p->detach();
        pump();
    }
    VirtualPad& plug() {
        pads.push_back(std::make_unique<VirtualPad>());
        pump();
        return *pads.back();
    }
    void unplug(size_t i) {
        pads[i]->detach();
        pump();
    }
    // This delivers the button event, but the actions change on the next step, so callers step
    // before they read a control.
    void press(size_t i, int button, bool down) {
        pads[i]->setButton(button, down);
        pump();
    }
    Int active() const { return vexel::VxG::gamepads->get_numActiveGamepads(); }
    // Keeps the lines that begin with Unexpected, so key name repairs and scheme lines do not
    // disturb the comparisons. Searching backwards from position 0 can match at the very start
    // alone.
    std::vector<std::string> slotTraces() const {
        Lines out;
        for (const std::string& l : traces)
            if (l.rfind("Unexpected", 0) == 0) out.push_back(l);
        return out;
    }
};

// This has to be a macro because GTEST_SKIP returns from the function it stands in; inside a
// helper it would end the helper and let the test run on. It is placed before Pads is built, so
// nothing needs a controller on machines without them.
#define NEED_PADS()                                                                           \
    do {                                                                                      \
        std::string why;                                                                      \
        if (!VirtualPad::available(&why)) GTEST_SKIP() << "no SDL game controllers: " << why; \
    } while (0)

// Looks player 1 up on each call, so it follows a reset and a new init. There is no null check:
// init must have run.
Controls& one() { return *PlayerSettings::get_player1()->controls; }

}  // namespace

TEST(PlayerSettings, NoGamepad) {
    ControlsTestEngine t;
    EXPECT_EQ(PlayerSettings::get_player1(), nullptr);
    PlayerSettings::init();
    PlayerSettings* p = PlayerSettings::get_player1();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id, 0);
    EXPECT_EQ(p->controls->name, "player0");
    EXPECT_EQ(PlayerSettings::get_numPlayers(), 1);
    EXPECT_EQ(PlayerSettings::get_numAvatars(), 0);
    EXPECT_EQ(PlayerSettings::get_player2(), nullptr);
    EXPECT_TRUE(PlayerSettings::get_onAvatarAdd());
    EXPECT_TRUE(PlayerSettings::get_onAvatarRemove());
    EXPECT_EQ(p->controls->get_gamepadsAdded(), Codes{0});
    // With no pad connected, pad 0 still gets the button named in the save. RESET stays empty
    // because its button belongs to the defaults bound for a pad that is present.
    EXPECT_EQ(p->controls->getInputsFor(Control::UP, Device::Gamepad(0)), Codes{ID::DPAD_UP});
    EXPECT_TRUE(p->controls->getInputsFor(Control::RESET, Device::Gamepad(0)).empty());

    // A second init makes nothing new; after a reset it makes a fresh player 1.
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::get_player1(), p);
    EXPECT_EQ(PlayerSettings::get_numPlayers(), 1);
    const auto* signal = PlayerSettings::get_onAvatarAdd().get();
    // Holding a reference keeps the old player alive across the reset. If it were freed, the new
    // player could land at the same address and the inequality below would prove nothing.
    const platform::Ref<PlayerSettings> old(p);
    PlayerSettings::reset();
    EXPECT_EQ(PlayerSettings::get_player1(), nullptr);
    EXPECT_EQ(PlayerSettings::get_numPlayers(), 0);
    PlayerSettings::init();
    EXPECT_NE(PlayerSettings::get_player1(), nullptr);
    EXPECT_NE(PlayerSettings::get_player1(), old.get());
    EXPECT_EQ(PlayerSettings::get_numPlayers(), 1);
    // The signal object outlives the reset, so listeners that hold it stay attached to the one in
    // use.
    EXPECT_EQ(PlayerSettings::get_onAvatarAdd().get(), signal);
}

TEST(PlayerSettings, SlotsAreCheckedOncePerStepByTheActionManager) {
    ControlsTestEngine t;
    PlayerSettings::init();
    PlayerSettings::init();
    vexel::VxActionManager* manager = Controls::init();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Controls::init(), manager);
    // Two init calls must still leave a single registered set, otherwise player 1's actions would
    // be updated twice per step.
    ASSERT_EQ(manager->sets.size(), 1u);
    EXPECT_EQ(manager->sets[0].get(), &one());
    EXPECT_TRUE(one().active);
    PlayerSettings::reset();
    EXPECT_TRUE(manager->sets.empty());
}

TEST(PlayerSettings, OneGamepad) {
    NEED_PADS();
    Pads t;
    t.plug();
    ASSERT_EQ(t.active(), 1);
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::get_player2(), nullptr);
    // The first 0 comes from loading the scheme with its saved names, the second from binding the
    // default buttons of the pad that was found.
    EXPECT_EQ(one().get_gamepadsAdded(), (Codes{0, 0}));
    // DPAD_UP appears twice, once from the saved name and once from the defaults, which also add
    // the stick. Duplicates are kept.
    EXPECT_EQ(one().getInputsFor(Control::UP, Device::Gamepad(0)),
              (Codes{ID::DPAD_UP, ID::DPAD_UP, ID::LEFT_STICK_DIGITAL_UP}));
    EXPECT_EQ(one().getInputsFor(Control::RESET, Device::Gamepad(0)), Codes{ID::Y});

    // SDL's vertical axis is negative upwards, so the lowest value is the stick pushed fully up.
    t.pads[0]->setAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    t.pump();
    t.step();
    EXPECT_TRUE(one().get_UP());
    EXPECT_TRUE(one().get_UP_P());
    t.pads[0]->setAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    t.pump();
    t.step();
    EXPECT_TRUE(one().get_UP_R());

    // The title screen's reload keeps the saved gamepad name only.
    one().setKeyboardScheme(KeyboardScheme::Solo());
    // The pad list is not trimmed by the reload, although the default buttons are gone; it cannot
    // be used to tell which buttons are bound.
    EXPECT_EQ(one().get_gamepadsAdded(), (Codes{0, 0}));
    EXPECT_EQ(one().getInputsFor(Control::UP, Device::Gamepad(0)), Codes{ID::DPAD_UP});
    t.pads[0]->setAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    t.pump();
    t.step();
    // The stick is held up just as before, but its binding went with the defaults. The d-pad
    // button below still works through the saved name.
    EXPECT_FALSE(one().get_UP());
    t.press(0, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    t.step();
    EXPECT_TRUE(one().get_UP());
    t.press(0, SDL_CONTROLLER_BUTTON_A, true);
    t.step();
    EXPECT_TRUE(one().get_ACCEPT());
    EXPECT_FALSE(one().get_PAUSE());
}

TEST(PlayerSettings, HeldButtonsFollowEveryStepWhetherPolledOrNot) {
    NEED_PADS();
    Pads t;
    t.plug();
    PlayerSettings::init();
    t.press(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    t.step(3);
    // Nothing read the actions during those steps, yet the press belongs to the first one.
    EXPECT_TRUE(one().get_DOWN());
    // The press edge lasted for the first of the three steps, so by now the button counts as held
    // and not as just pressed.
    EXPECT_FALSE(one().get_DOWN_P());
    t.press(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    // Two steps again: the release edge falls on the first and is over when the controls are read.
    t.step(2);
    EXPECT_FALSE(one().get_DOWN());
    EXPECT_FALSE(one().get_DOWN_R());

    // A pad unplugged while held lets go.
    t.press(0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    t.step();
    EXPECT_TRUE(one().get_DOWN_P());
    t.unplug(0);
    t.step();
    EXPECT_FALSE(one().get_DOWN());
    // The removal acts like a release, with its edge on the next step, so no control stays stuck
    // down.
    EXPECT_TRUE(one().get_DOWN_R());
}

TEST(PlayerSettings, TwoGamepads) {
    NEED_PADS();
    Pads t;
    t.plug();
    t.plug();
    ASSERT_EQ(t.active(), 2);
    PlayerSettings::init();
    PlayerSettings* two = PlayerSettings::get_player2();
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(PlayerSettings::get_numPlayers(), 2);
    EXPECT_EQ(two->id, 1);
    EXPECT_EQ(two->controls->name, "player1");
    // Pad 0 comes from the saved names that every scheme load binds there, pad 1 from player 2's
    // own default buttons.
    EXPECT_EQ(two->controls->get_gamepadsAdded(), (Codes{0, 1}));
    EXPECT_EQ(one().get_gamepadsAdded(), (Codes{0, 0}));

    // Pad 1 belongs to player 2; both answer to the keyboard and to pad 0's saved buttons.
    t.press(1, SDL_CONTROLLER_BUTTON_A, true);
    t.step();
    EXPECT_TRUE(two->controls->get_ACCEPT());
    EXPECT_FALSE(one().get_ACCEPT());
    t.press(1, SDL_CONTROLLER_BUTTON_A, false);
    t.press(0, SDL_CONTROLLER_BUTTON_B, true);
    t.step();
    EXPECT_TRUE(two->controls->get_BACK());
    EXPECT_TRUE(one().get_BACK());
    t.key(SDL_SCANCODE_W, true);
    t.step();
    EXPECT_TRUE(two->controls->get_UP_P());
    EXPECT_TRUE(one().get_UP_P());

    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::get_numPlayers(), 2);
    EXPECT_EQ(PlayerSettings::get_player2(), two);
    // The repeated init binds pad 1's defaults to player 2 again and lists it once more, without
    // creating another player.
    EXPECT_EQ(two->controls->get_gamepadsAdded(), (Codes{0, 1, 1}));
    EXPECT_TRUE(t.slotTraces().empty());
}

TEST(PlayerSettings, FirstGamepadUnpluggedBetweenTitleScreens) {
    NEED_PADS();
    Pads t;
    t.plug();
    t.plug();
    PlayerSettings::init();
    ASSERT_NE(PlayerSettings::get_player2(), nullptr);
    // The remaining pad keeps id 1; slots do not move up to fill the gap.
    t.unplug(0);
    ASSERT_EQ(t.active(), 1);
    ASSERT_EQ(vexel::VxG::gamepads->getByID(0), nullptr);

    // The title screen again: the missing pad is skipped, the slots stay.
    PlayerSettings::init();
    EXPECT_EQ(t.slotTraces(), Lines{"Unexpected null gamepad. id:0; its default buttons are not bound"});
    EXPECT_EQ(one().get_gamepadsAdded(), (Codes{0, 0}));
    EXPECT_NE(PlayerSettings::get_player2(), nullptr);
    EXPECT_EQ(PlayerSettings::get_numPlayers(), 2);
    t.press(1, SDL_CONTROLLER_BUTTON_START, true);
    t.step();
    EXPECT_TRUE(PlayerSettings::get_player2()->controls->get_PAUSE());

    // From scratch with the one pad left in slot 1: one active pad makes no player 2.
    PlayerSettings::reset();
    // Without clearing, the line from the previous init would be counted along with the new one.
    t.traces.clear();
    PlayerSettings::init();
    EXPECT_EQ(t.slotTraces(), Lines{"Unexpected null gamepad. id:0; its default buttons are not bound"});
    EXPECT_EQ(PlayerSettings::get_player2(), nullptr);
    EXPECT_EQ(PlayerSettings::get_numPlayers(), 1);
    // The single entry is from the saved names, as no pad was found in slot 0 to add its defaults.
    EXPECT_EQ(one().get_gamepadsAdded(), Codes{0});
}

TEST(PlayerSettings, SecondGamepadMissing) {
    NEED_PADS();
    Pads t;
    t.plug();
    t.plug();
    t.plug();
    t.unplug(1);
    // Two pads are active, in slots 0 and 2. The count alone would call for a player 2, but slot 1
    // is empty, so none is made and the gap is traced.
    ASSERT_EQ(t.active(), 2);
    ASSERT_EQ(vexel::VxG::gamepads->getByID(1), nullptr);
    PlayerSettings::init();
    EXPECT_EQ(t.slotTraces(), Lines{"Unexpected null gamepad. id:1; its default buttons are not bound"});
    EXPECT_EQ(PlayerSettings::get_player2(), nullptr);
    EXPECT_EQ(PlayerSettings::get_numPlayers(), 1);
    EXPECT_EQ(one().get_gamepadsAdded(), (Codes{0, 0}));
}
