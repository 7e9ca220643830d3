/*
 * Drives the screen shown on a first start: its buttons, the saved flag that decides whether it
 * appears again, the pages it opens and the menu music. The tests start the engine on a bare page,
 * bind the game's save and only then switch to the screen, because the screen works with saved
 * settings and language. Clicks go through real screen positions, and results are read from the
 * current state, the save files on disk and statics shared with the main menu.
 */
#include "source/menus/FirstLaunchState.h"

#include <filesystem>

#include "source/controls/PlayerSettings.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/WidgetButton.h"
#include "source/shell/QuillexEngineData.h"
#include "tests/source/menus/ScreenFixture.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

using game::FirstLaunchState;
using game::MainMenuState;
using platform::makeRef;
using platform::Ref;

namespace {

// The page an options button opens, with where it was opened from.
class Page : public vexel::VxState {
public:
    // The default lets the engine start on this page without arguments; a page opened by a button
    // keeps the number it was given.
    explicit Page(platform::Int from_ = 0) : from(from_) {}
    platform::Int from;
};

class FirstLaunchStateTest : public ScreenFixture {
protected:
    FirstLaunchState* screen = nullptr;

    void SetUp() override {
        ScreenFixture::SetUp();
        sound("assets/sounds/click_stereo.ogg", 1);
        text("assets/languages/en-us.json",
             R"({"welcomeText": "WELCOME", "controls": "Controls", "accessibility": "Access", )"
             R"("language": "Language", "done": "Done"})");
        MainMenuState::panoramaImage = "assets/images/panoramas/pano1.png";
    }
    // The factories are statics and outlive a test. The copies below are made when the fixture is
    // constructed, before a test body can replace one, so they hold the values from before the
    // test.
    void TearDown() override {
        FirstLaunchState::makeKeyBindsMenu = keyBinds;
        FirstLaunchState::makeAccessibilityMenu = accessibility;
        FirstLaunchState::makeLanguageMenu = language;
        ScreenFixture::TearDown();
    }
    // The game's factories, put back for the tests that follow in this process.
    const FirstLaunchState::PageFactory keyBinds = FirstLaunchState::makeKeyBindsMenu;
    const FirstLaunchState::PageFactory accessibility = FirstLaunchState::makeAccessibilityMenu;
    const FirstLaunchState::PageFactory language = FirstLaunchState::makeLanguageMenu;

    void bindSave() {
        // The bind comes first so that the three calls after it work on the game's record and not
        // on the engine's.
        vexel::VxG::save->bind("zorble", "tessmorrow");
        game::QuillexEngineData::initSave();
        game::Language::regenerateLang();
        game::PlayerSettings::init();
    }
    FirstLaunchState* open(bool fromMenu = false, bool playDaSound = false) {
        // The engine binds its own record when it starts; the game's is bound after.
        startOn<Page>();
        bindSave();
        vexel::VxG::switchState(makeRef<FirstLaunchState>(fromMenu, playDaSound));
        // A switch takes effect on a later frame, so the new screen can be fetched only after
        // these frames. If another state is current, the result is null, which the tests check
        // through screen.
        frames(2);
        screen = state<FirstLaunchState>();
        return screen;
    }
    // Aims at the middle of the button. For the Done button that is x 452.5 + 187.5 = 640 and y
    // 630 + 25 = 655.
    void clickOn(vexel::VxSprite& b) { click(int(b.x + b.get_width() / 2), int(b.y + b.get_height() / 2)); }
    std::string savedText() const {
        std::string all;
        // Reading the whole save folder spares the tests from knowing the file's name. The order
        // of the files is unspecified, so callers should search the text and not compare it as a
        // whole.
        for (const auto& e : std::filesystem::recursive_directory_iterator(saves.path()))
            if (e.is_regular_file()) all += TempDir::read(e.path());
        return all;
    }
};

TEST_F(FirstLaunchStateTest, TheWelcomeAndFourButtonsStandOverThePanorama) {
    open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->welcomeText->text, "WELCOME");
    // Each label is the word from the language file with three dots added. The first three buttons
    // are 60 pixels apart, and Done stands 120 below the third.
    const std::vector<std::pair<Ref<game::WidgetButton>, std::pair<const char*, double>>> buttons = {
        {screen->controlsButton, {"Controls...", 390}},
        {screen->accessibilityButton, {"Access...", 450}},
        {screen->languageButton, {"Language...", 510}},
        {screen->doneButton, {"Done...", 630}},
    };
    for (const auto& [b, want] : buttons) {
        SCOPED_TRACE(want.first);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->get_label()->text, want.first);
        EXPECT_EQ(b->y, want.second);
        EXPECT_EQ(b->get_width(), 375);
        EXPECT_EQ(b->get_height(), 50);
        EXPECT_EQ(b->x, (1280 - 375) / 2.0);
        EXPECT_FALSE(b->allowSwiping);
    }
    EXPECT_NEAR(screen->panorama->velocity->x, -25, 1e-9);
    EXPECT_EQ(screen->camMenu->bgColor.get_alpha(), 0);
    EXPECT_FALSE(screen->transOut);
}

TEST_F(FirstLaunchStateTest, DoneClearsTheFlagWritesTheSaveAndFadesToTheMainMenuOnce) {
    open();
    // A fresh save has the flag set; checking this first proves that the click is what clears it.
    ASSERT_TRUE(game::SaveValue::flag("firstLaunch"));
    clickOn(*screen->doneButton);
    EXPECT_TRUE(screen->selectedSomethin);
    EXPECT_FALSE(game::SaveValue::flag("firstLaunch"));
    EXPECT_NE(savedText().find("\"firstLaunch\": false"), std::string::npos) << savedText();
    EXPECT_EQ(playing("assets/sounds/click_stereo.ogg"), 1u);

    // During the fade every button does nothing.
    FirstLaunchState::makeKeyBindsMenu = [](platform::Int from) {
        return Ref<vexel::VxState>(makeRef<Page>(from));
    };
    clickOn(*screen->doneButton);
    clickOn(*screen->controlsButton);
    EXPECT_EQ(playing("assets/sounds/click_stereo.ogg"), 1u);
    EXPECT_TRUE(state<FirstLaunchState>());
    EXPECT_LT(screen->camMenu->alpha, 1);

    // Read before the second passes, since the switch to the menu ends this screen.
    const double panoX = screen->panorama->x;
    seconds(1);
    MainMenuState* menu = state<MainMenuState>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->firstStart);
    // The menu's panorama goes on from where this one was.
    EXPECT_LT(MainMenuState::panoramaX, panoX);
    // The panorama moves left at 25 pixels a second. Six of the 120 frames are left out for the
    // handover, so 0.95 seconds give 23.75 pixels, with one pixel of tolerance.
    EXPECT_NEAR(MainMenuState::panoramaX, panoX - 25 * (1 - 6.0 / 120), 1.0);
}

TEST_F(FirstLaunchStateTest, TheNextStartSkipsTheScreen) {
    open();
    clickOn(*screen->doneButton);
    // A new process reads the save from disk.
    vexel::VxG::save->close();
    vexel::VxG::save->bind("zorble", "tessmorrow");
    // With the update outcome fixed at CURRENT, the choice below turns on the flag read back from
    // the save.
    game::UpdateOutcome current;
    current.kind = game::UpdateOutcome::Kind::CURRENT;
    EXPECT_EQ(game::TitleState::chooseNextScreen(current), game::TitleState::NextScreen::MAIN_MENU);
}

TEST_F(FirstLaunchStateTest, ThePageButtonsOpenTheirPagesFromThisScreen) {
    FirstLaunchState::makeKeyBindsMenu = [](platform::Int from) {
        return Ref<vexel::VxState>(makeRef<Page>(from));
    };
    open();
    clickOn(*screen->controlsButton);
    Page* page = state<Page>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->from, 2);
    // Opening a page does not count as finishing: the flag stays set until Done is clicked.
    EXPECT_TRUE(game::SaveValue::flag("firstLaunch"));
}

TEST_F(FirstLaunchStateTest, BackFromAPageThereIsNoTransitionInAndTheClickMayPlay) {
    open(true, true);
    EXPECT_FALSE(screen->transIn);
    EXPECT_EQ(playing("assets/sounds/click_stereo.ogg"), 1u);
    vexel::VxG::switchState(makeRef<FirstLaunchState>(true, false));
    frames(2);
    ASSERT_TRUE(state<FirstLaunchState>());
    // The switch stopped the first; the second screen plays none.
    EXPECT_EQ(playing("assets/sounds/click_stereo.ogg"), 0u);
}

TEST_F(FirstLaunchStateTest, PlayingMenuMusicIsFadedNotRestarted) {
    // open() is not used here because the music has to be playing before the screen is created.
    startOn<Page>();
    bindSave();
    vexel::VxG::sound->playMusic("assets/music/freakyMenu.ogg", 0.3);
    const Ref<vexel::VxSound> music = vexel::VxG::sound->music;
    // A tempo of 100 serves as a marker: starting the menu music sets 125, so finding 100 at the
    // end shows that it was not started again.
    game::Conductor::changeBPM(100);
    vexel::VxG::switchState(makeRef<FirstLaunchState>());
    frames(2);
    ASSERT_TRUE(state<FirstLaunchState>());
    seconds(0.6);
    EXPECT_EQ(vexel::VxG::sound->music.get(), music.get());
    // The same track has risen from 0.3 to 0.8 within the 0.6 seconds.
    EXPECT_NEAR(music->get_volume(), 0.8, 1e-6);
    EXPECT_EQ(game::Conductor::bpm, 100);
}

TEST_F(FirstLaunchStateTest, WithoutMusicTheMenuMusicStartsAtItsTempo) {
    open();
    ASSERT_TRUE(vexel::VxG::sound->music);
    EXPECT_TRUE(vexel::VxG::sound->music->get_playing());
    EXPECT_EQ(game::Conductor::bpm, 125);
    EXPECT_EQ(MainMenuState::playedMusic, "freakyMenu");
}

}  // namespace
