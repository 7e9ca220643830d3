/*
 * Tests the key binding page: how a row captures a key, which keys it refuses, when the save
 * reaches the disk and where leaving leads. A click on a row opens a WaitingKey sub-state over the
 * page, and the row shows "> <" until a key is accepted or Escape cancels. An accepted key goes
 * into the save in memory at once, but the file gets it when the page is left. Tests that edit a
 * field by hand build a new page afterwards and fetch the page pointer again, since the old one
 * belongs to the replaced state.
 */
#include "platform/core/Dynamic.h"
#include "source/menus/WidgetButton.h"
#include "source/options/QZKeyBindsMenu.h"

#include "source/controls/KeyBinds.h"
#include "source/menus/FirstLaunchState.h"
#include "source/options/OptionsMenu.h"
#include "tests/source/options/OptionsFixture.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::FirstLaunchState;
using game::MainMenuState;
using game::OptionsMenu;
using game::QZKeyBindsMenu;
using game::WaitingKey;
using platform::Dynamic;
using platform::makeRef;

namespace {

class KeyBindsMenuTest : public OptionsFixture {
protected:
    QZKeyBindsMenu* page = nullptr;

    // The origin decides where leaving leads: 1 is the main menu, 2 the first launch page, and 0
    // the options hub.
    QZKeyBindsMenu* open(int from = 0) {
        page = openOn<QZKeyBindsMenu>([from] { return makeRef<QZKeyBindsMenu>(from); });
        return page;
    }
    // Sends one key edge and calls no frames() itself, which lets chord put several keys into the
    // same update.
    void key(SDL_Scancode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = k;
        sdl(e);
    }
    // Several keys go down in the same frame, then up.
    void chord(std::initializer_list<SDL_Scancode> keys) {
        for (SDL_Scancode k : keys) key(k, true);
        frames(1);
        for (SDL_Scancode k : keys) key(k, false);
        frames(1);
    }
    std::string row(size_t i) const { return labelOf(page->rowButtons()[i]); }
    // Null when the page has no sub-state or one of another type, since dynamic_cast passes a null
    // pointer through. The tests use it to ask whether a capture is open.
    WaitingKey* waiting() const { return dynamic_cast<WaitingKey*>(page->subState.get()); }
    void pressRow(size_t i) {
        // The rows draw in the option area, 70 pixels down.
        game::WidgetButton& b = *page->rowButtons()[i];
        // Aims at the middle of the button: row 0 at x 750 with width 245 gives 872 after the cut
        // to int. Without the camera's offset the click would land too high.
        click(int(b.x + b.get_width() / 2), int(page->camOptions->y + b.y + b.get_height() / 2));
        frames(1);
    }
    std::string stored(const char* field) const { return saved::getString(field).value_or(""); }
};

TEST_F(KeyBindsMenuTest, RowsShowTheStoredNamesAndTheButtonsSitWhereTheyShould) {
    ASSERT_TRUE(open());
    const std::vector<std::string> want = {"A", "S", "W", "D", "E", "SPACE", "F2", "F11"};
    // Rows are 50 apart, except for a step of 100 between the fourth and the fifth (205 to 305),
    // which sets the four lanes apart from the other keys.
    const double ys[] = {55, 105, 155, 205, 305, 355, 405, 455};
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row(i), want[i]);
        EXPECT_DOUBLE_EQ(page->rowButtons()[i]->x, 750);
        EXPECT_DOUBLE_EQ(page->rowButtons()[i]->y, ys[i]);
        EXPECT_DOUBLE_EQ(page->rowButtons()[i]->get_width(), 245);
    }
    EXPECT_DOUBLE_EQ(page->resetButton()->x, 255);
    EXPECT_DOUBLE_EQ(page->doneButton()->x, 650);
    EXPECT_DOUBLE_EQ(page->doneButton()->y, 630);
    EXPECT_EQ(page->notice(), "");
}

TEST_F(KeyBindsMenuTest, CaptureStoresInMemoryEscapeRestoresRefusedKeysWait) {
    open();
    pressRow(0);
    ASSERT_TRUE(waiting());
    EXPECT_EQ(row(0), "> <");
    // Escape: nothing stored.
    tap(SDL_SCANCODE_ESCAPE);
    frames(1);
    EXPECT_FALSE(waiting());
    EXPECT_EQ(row(0), "A");
    EXPECT_TRUE(state<QZKeyBindsMenu>()) << "the escape that closed the wait must not leave the page";

    pressRow(0);
    for (SDL_Scancode refused :
         {SDL_SCANCODE_RETURN, SDL_SCANCODE_UP, SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT}) {
        tap(refused);
        EXPECT_TRUE(waiting());
        EXPECT_EQ(row(0), "> <");
    }
    // One trace for each refused key in the loop above, so this number follows the length of that
    // list. It is read before the chord below sends Enter again.
    EXPECT_EQ(tracedCount("nothing lol"), 4u);
    EXPECT_EQ(page->notice(), QZKeyBindsMenu::REFUSED);
    // A refused key in the same frame voids the whole frame.
    chord({SDL_SCANCODE_RETURN, SDL_SCANCODE_K});
    EXPECT_TRUE(waiting());
    // K is accepted when it comes alone, as the tap below shows, so it is the Enter beside it that
    // keeps leftBind at A.
    EXPECT_EQ(stored("leftBind"), "A");

    // Read before the capture for the comparison at the end: leftBind becomes K in the running
    // save while the file text stays as it was.
    const std::string onDisk = savedText();
    tap(SDL_SCANCODE_K);
    frames(1);
    EXPECT_FALSE(waiting());
    EXPECT_EQ(row(0), "K");
    EXPECT_EQ(stored("leftBind"), "K");
    EXPECT_EQ(savedText(), onDisk) << "a capture is not written until the page is left";
}

TEST_F(KeyBindsMenuTest, AKeySharedWithAnotherActionIsStoredAndNamed) {
    open();
    pressRow(5);          // action, default SPACE
    tap(SDL_SCANCODE_S);  // down lane's key
    frames(1);
    // The key is not taken from its first owner. Both rows keep S, and the notice names the other
    // action.
    EXPECT_EQ(stored("actionKeyBind"), "S");
    EXPECT_EQ(row(5), "S");
    EXPECT_EQ(row(1), "S");
    EXPECT_EQ(page->notice(), "S is also bound to Down");
}

// The notices come from the language; a language without them shows the English ones.
TEST_F(KeyBindsMenuTest, TheNoticesAreTheLanguagesTexts) {
    open();
    // The first %s takes the key and the second the action, so S and Down give "S sert aussi à
    // Down". The unknown-key text below has one %s, for the action.
    game::Language::keyShared = "%s sert aussi à %s";
    game::Language::keyRefused = "Touche refusée";
    game::Language::keySavedUnknown = "Touche de %s inconnue";
    pressRow(5);
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(page->notice(), "Touche refusée");
    tap(SDL_SCANCODE_S);
    frames(1);
    EXPECT_EQ(page->notice(), "S sert aussi à Down");
    game::SaveValue::set("screenShotBind", Dynamic("NOTAKEY"));
    vexel::VxG::switchState(makeRef<QZKeyBindsMenu>());
    frames(2);
    page = state<QZKeyBindsMenu>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->notice(), "Touche de Shot inconnue");
    // The language file gives none of them: English.
    game::Language::regenerateLang();
    EXPECT_EQ(QZKeyBindsMenu::noticeText(game::Language::keyRefused, QZKeyBindsMenu::REFUSED),
              QZKeyBindsMenu::REFUSED);
}

TEST_F(KeyBindsMenuTest, AnEditedSaveWithNoKeyNameIsNoticedOnItsRow) {
    open();
    game::SaveValue::set("screenShotBind", Dynamic("NOTAKEY"));
    // The notice appears as a page opens, with no click needed, so the edited field has to be met
    // by a new page. The row still shows the bad name as it is stored.
    vexel::VxG::switchState(makeRef<QZKeyBindsMenu>());
    frames(2);
    page = state<QZKeyBindsMenu>();
    ASSERT_TRUE(page);
    EXPECT_EQ(row(6), "NOTAKEY");
    EXPECT_EQ(page->notice(), "The saved key of Shot is no key name: bind it again");
    EXPECT_TRUE(traced(page->notice()));
}

TEST_F(KeyBindsMenuTest, ResetWritesEveryDefaultAndFlushes) {
    open();
    // chatBind and gpupBind are not among the eight keys the rows show. They are here to prove
    // that a reset reaches fields beyond the rows.
    for (const char* f : {"leftBind", "fullScreenBind", "chatBind", "gpupBind"})
        game::SaveValue::set(f, Dynamic("Q"));
    vexel::VxG::switchState(makeRef<QZKeyBindsMenu>());
    frames(2);
    page = state<QZKeyBindsMenu>();
    EXPECT_EQ(row(0), "Q");
    clickOn(*page->resetButton());
    EXPECT_TRUE(state<QZKeyBindsMenu>());
    EXPECT_EQ(row(0), "A");
    EXPECT_EQ(row(7), "F11");
    // Nothing has left the page at this point, so finding the defaults here shows that the reset
    // itself wrote the file.
    vexel::VxSave reader;
    ASSERT_TRUE(reader.bind("zorble", "tessmorrow"));
    const std::vector<std::pair<const char*, const char*>> defaults = {{"leftBind", "A"},
                                                                       {"fullScreenBind", "F11"},
                                                                       {"chatBind", "T"},
                                                                       {"killBind", "R"},
                                                                       {"gpupBind", "DPAD_UP"}};
    for (const auto& [field, value] : defaults) EXPECT_EQ((*reader.data)[field], Dynamic(value)) << field;
}

TEST_F(KeyBindsMenuTest, LeavingFlushesAndReturnsByOrigin) {
    struct Case {
        int from;
        bool byDone;
        const char* to;
        bool sound;
    };
    // Origin 7 is no known place and ends at the hub like 0. The arrival sound follows Done and
    // not Escape; the main menu case carries false only as a filler, because its branch does not
    // compare it.
    for (const Case c :
         {Case{0, true, "hub", true}, Case{0, false, "hub", false}, Case{2, true, "first", true},
          Case{2, false, "first", false}, Case{1, true, "main", false}, Case{7, false, "hub", false}}) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.byDone);
        open(c.from);
        pressRow(3);
        tap(SDL_SCANCODE_J);
        frames(1);
        if (c.byDone)
            clickOn(*page->doneButton());
        else
            tap(SDL_SCANCODE_ESCAPE);
        frames(1);
        vexel::VxSave reader;
        ASSERT_TRUE(reader.bind("zorble", "tessmorrow"));
        EXPECT_EQ((*reader.data)["rightBind"], Dynamic("J"));
        if (std::string(c.to) == "hub") {
            ASSERT_TRUE(state<OptionsMenu>());
            EXPECT_FALSE(state<OptionsMenu>()->fromMainMenu);
            EXPECT_EQ(state<OptionsMenu>()->playDaSound, c.sound);
        } else if (std::string(c.to) == "first") {
            ASSERT_TRUE(state<FirstLaunchState>());
            EXPECT_TRUE(state<FirstLaunchState>()->fromMenu);
            EXPECT_EQ(state<FirstLaunchState>()->playDaSound, c.sound);
        } else {
            EXPECT_TRUE(state<MainMenuState>());
        }
        // Puts the lane back to D in the running save, so that J is a real change again in the
        // next case.
        game::SaveValue::set("rightBind", Dynamic("D"));
    }
}

TEST_F(KeyBindsMenuTest, ANewFullScreenKeyWorksOnTheNextFrame) {
    open();
    pressRow(7);
    tap(SDL_SCANCODE_G);
    frames(2);
    EXPECT_EQ(stored("fullScreenBind"), "G");
    // The first G only binds the key and the second must toggle the window. The state is compared
    // with the one just before, so the test does not depend on how the window started.
    const bool before = vexel::VxG::get_fullscreen();
    tap(SDL_SCANCODE_G);
    EXPECT_NE(vexel::VxG::get_fullscreen(), before);
}

TEST_F(KeyBindsMenuTest, TheHubOpensThisPage) {
    openOn<OptionsMenu>([] { return makeRef<OptionsMenu>(); });
    // Button 3 of the hub leads here. The page must get origin 0, or leaving it would not return
    // to the hub.
    clickOn(*buttons()[3]);
    frames(1);
    ASSERT_TRUE(state<QZKeyBindsMenu>());
    EXPECT_EQ(state<QZKeyBindsMenu>()->fromMainMenu, 0);
}

}  // namespace
