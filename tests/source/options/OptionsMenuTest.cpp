
/*
 * Drives the options hub with simulated mouse and key input and checks its layout, its click sound
 * and transitions, what its buttons open, and when the save reaches the disk. The tests go through
 * the fixture's `openOn`, so the save is bound and the language strings are loaded before a screen
 * is built. Hub buttons are picked by index into `buttons()`, so a change in the order they are
 * added shifts the meaning of the indices here. `saved::` reads the fields in memory and
 * `savedText()` the files; comparing the two tells a changed field from a written one.
 */
#include "source/options/OptionsMenu.h"

#include "source/menus/CreditsStates.h"
#include "source/menus/FirstLaunchState.h"
#include "source/menus/TerravoxButton.h"
#include "source/menus/WidgetButton.h"
#include "source/options/AccessibilityMenu.h"
#include "source/options/GameplayMenu.h"
#include "source/options/LanguageMenu.h"
#include "source/options/QZKeyBindsMenu.h"
#include "source/options/VideoMenu.h"
#include "tests/source/options/OptionsFixture.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::FirstLaunchState;
using game::GameplayMenu;
using game::LanguageMenu;
using game::MainMenuState;
using game::OptionsMenu;
using platform::makeRef;
namespace op = game::optionPage;

namespace {

class OptionsMenuTest : public OptionsFixture {
protected:
    // The lambda copies both flags because `openOn` calls it later, once the engine runs and the
    // save is bound. A null result means that another state is current after the two frames.
    OptionsMenu* open(bool fromMainMenu = false, bool playDaSound = true) {
        return openOn<OptionsMenu>([=] { return makeRef<OptionsMenu>(fromMainMenu, playDaSound); });
    }
};

TEST_F(OptionsMenuTest, NineButtonsInTwoColumnsWithTheirLabels) {
    ASSERT_TRUE(open());
    struct Want {
        const char* label;
        double x, y, w;
    };
    // The columns are 375 wide with a gap of 20, so the right one starts at 255 + 375 + 20 = 650.
    // Together they span 255 to 1025, and the middle, 640, is also that of the Done button: 390 +
    // 500 / 2.
    const std::vector<Want> want = {
        {"Offset", 255, 90, 375},       {"Spectator: OFF", 650, 90, 375}, {"Gameplay...", 255, 210, 375},
        {"Controls...", 650, 210, 375}, {"Graphics...", 255, 270, 375},   {"Credits...", 650, 270, 375},
        {"Language...", 255, 330, 375}, {"Access...", 650, 330, 375},     {"Done", 390, 450, 500},
    };
    const auto list = buttons();
    // Must stop the test on a mismatch, since the loop indexes `list` by the length of `want`.
    ASSERT_EQ(list.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].label);
        EXPECT_EQ(labelOf(list[i]), want[i].label);
        EXPECT_DOUBLE_EQ(list[i]->x, want[i].x);
        EXPECT_DOUBLE_EQ(list[i]->y, want[i].y);
        EXPECT_DOUBLE_EQ(list[i]->get_width(), want[i].w);
        EXPECT_DOUBLE_EQ(list[i]->get_height(), 50);
        EXPECT_FALSE(list[i]->allowSwiping);
        EXPECT_DOUBLE_EQ(list[i]->get_label()->get_width(), want[i].w);
    }
}

TEST_F(OptionsMenuTest, ArrivalSoundAndTransitionFollowWhereTheHubCameFrom) {
    auto fade = makeRef<vexel::TransitionData>();
    // A static that new screens take their fade from, so it has to be set before the hubs below
    // are constructed.
    vexel::VxTransitionableState::defaultTransIn = fade;
    struct Case {
        bool fromMainMenu, playDaSound, click, transition;
    };
    for (const Case c :
         {Case{true, true, false, true}, Case{false, true, true, false}, Case{false, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.fromMainMenu << c.playDaSound);
        // Constructed but never switched to: the transitions are already settled when the
        // constructor returns. Only the hub coming from the main menu keeps the fade.
        OptionsMenu hub(c.fromMainMenu, c.playDaSound);
        EXPECT_EQ(hub.transIn == fade, c.transition);
        EXPECT_EQ(hub.transOut, nullptr);
    }
    // Cleared so that the hubs opened below, and later tests, arrive without the fade.
    vexel::VxTransitionableState::defaultTransIn = nullptr;
    ASSERT_TRUE(open(false, true));
    EXPECT_EQ(playing("assets/sounds/click_stereo.ogg"), 1u);
    ASSERT_TRUE(open(false, false));
    EXPECT_EQ(playing("assets/sounds/click_stereo.ogg"), 0u);
}

TEST_F(OptionsMenuTest, TheSpectatorButtonFlipsTheFieldInMemoryAndOffsetDoesNothing) {
    OptionsMenu* hub = open();
    ASSERT_TRUE(hub);
    ASSERT_FALSE(saved::has("SpectatorMode"));
    // Taken before the first click, so the last check covers the locked button and both flips.
    const std::string before = savedText();
    clickOn(*buttons()[0]);
    EXPECT_FALSE(saved::has("SpectatorMode"));
    clickOn(*buttons()[1]);
    EXPECT_EQ(saved::getBool("SpectatorMode"), true);
    EXPECT_EQ(labelOf(buttons()[1]), "Spectator: ON");
    clickOn(*buttons()[1]);
    // `getBool` returns an optional, so this asks for a stored false; a field that had been erased
    // would fail.
    EXPECT_EQ(saved::getBool("SpectatorMode"), false);
    EXPECT_EQ(labelOf(buttons()[1]), "Spectator: OFF");
    // Not written until the hub is left.
    EXPECT_EQ(savedText(), before);
}

TEST_F(OptionsMenuTest, PageButtonsOpenTheirPages) {
    struct Case {
        size_t button;
        const char* page;
        std::function<bool()> opened;
        bool click;  // "click_stereo" before the switch
    };
    const auto hubStays = [] { return state<OptionsMenu>() != nullptr; };
    // The indices follow `buttons()`. The hub is opened with `fromMainMenu` false, and the
    // language and accessibility pages must have been handed that same value.
    const std::vector<Case> cases = {
        {0, "offset (locked)", hubStays, false},
        {1, "spectator toggle", hubStays, true},
        {2, "gameplay", [] { return state<GameplayMenu>() != nullptr; }, false},
        {3, "key binds", [] { return state<game::QZKeyBindsMenu>() != nullptr; }, false},
        {4, "video", [] { return state<game::VideoMenu>() != nullptr; }, false},
        {5, "credits", [] { return state<game::CreditsStates>() != nullptr; }, false},
        {6, "language", [] { return state<LanguageMenu>() && state<LanguageMenu>()->fromMainMenu == 0; },
         true},
        {7, "accessibility",
         [] {
             return state<game::AccessibilityMenu>() && state<game::AccessibilityMenu>()->fromMainMenu == 0;
         },
         false},
        {8, "main menu", [] { return state<MainMenuState>() != nullptr; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        OptionsMenu* hub = open(false, false);  // arrives without its own click
        ASSERT_TRUE(hub);
        // One case per button, which also keeps the index on the next line in range.
        ASSERT_EQ(buttons().size(), cases.size());
        game::WidgetButton& b = *buttons()[c.button];
        moveMouse(int(b.x + b.get_width() / 2), int(b.y + b.get_height() / 2));
        frames(1);
        // Counted after the pointer has rested on the button for a frame, so the difference below
        // comes from the press alone, whatever was still playing.
        const size_t clicks = playing("assets/sounds/click_stereo.ogg");
        // Press and release are sent apart, unlike in `clickOn`, to look at the hub between the
        // two.
        mouseButton(true);
        frames(1);
        // The hub's own sound, before the page arrives (and plays its own).
        EXPECT_EQ(playing("assets/sounds/click_stereo.ogg"), clicks + (c.click ? 1u : 0u));
        // The sub-pages open at once, without an out-transition.
        if (c.button != 5 && c.button != 8) {
            EXPECT_EQ(hub->transOut, nullptr);
        }
        mouseButton(false);
        frames(2);
        EXPECT_TRUE(c.opened());
    }
}

TEST_F(OptionsMenuTest, CreditsLeaveWithAFlushAndLockTheHub) {
    OptionsMenu* hub = open();
    clickOn(*buttons()[1]);  // spectator on, in memory
    clickOn(*buttons()[5]);
    EXPECT_NE(savedText().find("SpectatorMode"), std::string::npos);
    // The switch may already have happened during the click, so `hub` is read only while it is
    // still the current state.
    if (state<OptionsMenu>()) {
        EXPECT_TRUE(hub->selectedSomethin);
    }
    frames(2);
    EXPECT_TRUE(state<game::CreditsStates>());
}

// The main menu reached from the first-launch screen fades in locked; once the fade is
// over its Options entry opens the hub.
TEST_F(OptionsMenuTest, TheMainMenuAfterTheFirstLaunchScreenOpensTheHub) {
    FirstLaunchState* first = openOn<FirstLaunchState>([] { return makeRef<FirstLaunchState>(); });
    ASSERT_TRUE(first);
    clickOn(*first->doneButton);
    ASSERT_TRUE(until([&] { return state<MainMenuState>() != nullptr; }, 600));
    MainMenuState* menu = state<MainMenuState>();
    EXPECT_TRUE(menu->firstStart);
    EXPECT_TRUE(menu->selectedSomethin);
    // The menu ignores its buttons while locked, so the click has to wait for the fade to end.
    ASSERT_TRUE(until([&] { return !menu->selectedSomethin; }, 600));
    clickOn(*menu->optionsButton);
    ASSERT_TRUE(until([&] { return state<OptionsMenu>() != nullptr; }, 600));
    EXPECT_TRUE(state<OptionsMenu>()->fromMainMenu);
}

TEST_F(OptionsMenuTest, DoneAndBackWriteTheSaveAndReturnToTheMainMenu) {
    // The engine starts once per test, so the second round finds the field the first one left: the
    // click stores true in round one and false in round two, and the files differ from `before`
    // both times.
    for (bool byDone : {true, false}) {
        SCOPED_TRACE(byDone);
        OptionsMenu* hub = open();
        clickOn(*buttons()[1]);
        const std::string before = savedText();
        if (byDone)
            clickOn(*buttons()[8]);
        else
            tap(SDL_SCANCODE_ESCAPE);
        EXPECT_NE(savedText(), before);
        EXPECT_NE(savedText().find("SpectatorMode"), std::string::npos);
        if (state<OptionsMenu>()) {
            EXPECT_TRUE(hub->selectedSomethin);
            // Locked: the spectator button does nothing any more.
            const std::optional<bool> value = saved::getBool("SpectatorMode");
            // Without a stored value the comparison below would hold between two empty optionals.
            ASSERT_TRUE(value);
            // Called directly, without the mouse, which shows that the lock is checked inside the
            // method itself.
            hub->toggleSpectator(*buttons()[1]);
            EXPECT_EQ(saved::getBool("SpectatorMode"), value);
        }
        frames(2);
        EXPECT_TRUE(state<MainMenuState>());
    }
}

}  // namespace
