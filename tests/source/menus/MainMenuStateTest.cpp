/*
 * Runs the main menu on the headless test engine and checks its layout, splash text, key word,
 * transitions, saving and presence. A test usually calls open(), which prepares save, language and
 * settings and puts the state on screen, then feeds key and mouse events through the window's SDL
 * path and steps frames at 120 a second. Results are read from the state's own members, the trace
 * lines, the playing sounds, the hand-over statics or the files in the save folder. Anything the
 * menu reads while it starts, such as the panorama statics or the presence backend, has to be set
 * before open().
 */
#include <filesystem>

#include "source/controls/PlayerSettings.h"
#include "source/data/Language.h"
#include "source/data/PlayHandOver.h"
#include "source/menus/TerravoxButton.h"
#include "source/menus/WidgetButton.h"
#include "source/play/PlayState.h"
#include "source/shell/Main.h"
#include "source/shell/QuillexEngineData.h"
#include "support/SaveFields.h"
#include "tests/source/menus/ScreenFixture.h"
#include "vexel/VxCameraList.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

using game::MainMenuState;
using game::TitleState;
using platform::makeRef;
using platform::Ref;

namespace {

// Records what the screens publish.
struct RecordingPresence : game::PresenceBackend {
    // Requests in the order they were published, so back() is the latest one.
    std::vector<game::PresenceRequest> sent;
    void start() override {}
    void changePresence(const game::PresenceRequest& r) override { sent.push_back(r); }
    void shutdown() override {}
};

class MainMenuStateTest : public ScreenFixture {
protected:
    // Set by open() and not owned here. It is null if another state is active after the first
    // frame, and it must not be used once the engine has switched away from the menu.
    MainMenuState* menu = nullptr;

    // Save, language and settings are prepared before the state is made, because the menu's texts
    // and options come from them. firstStart is handed to the constructor and selects the opening
    // fade.
    MainMenuState* open(bool firstStart = false) {
        vexel::VxG::save->bind("zorble", "tessmorrow");
        game::QuillexEngineData::initSave();
        game::Language::regenerateLang();
        game::PlayerSettings::init();
        menu = startOn<MainMenuState>([firstStart] { return makeRef<MainMenuState>(firstStart); });
        return menu;
    }
    void type(std::initializer_list<SDL_Scancode> keys) {
        for (SDL_Scancode k : keys) tap(k);
    }
    // The centre of a button on the screen.
    void clickOn(vexel::VxSprite& b) { click(int(b.x + b.get_width() / 2), int(b.y + b.get_height() / 2)); }
    // Every saved record's text, read back from the save folder.
    std::string savedText() const {
        // Directory iteration has no fixed order, so the joined text is good for searching with
        // find() but not for comparing as a whole.
        std::string all;
        for (const auto& e : std::filesystem::recursive_directory_iterator(saves.path()))
            if (e.is_regular_file()) all += TempDir::read(e.path());
        return all;
    }
    void chart() {
        // The smallest chart the hidden song needs: a name, a tempo, a speed and an empty note
        // list. Tests that leave this out get the missing-song path.
        text("assets/data/pigomania/pigomania.json",
             R"({"song": {"song": "Pigomania", "bpm": 120, "speed": 1, "needsVoices": false, "notes": []}})");
    }
};

// The expected numbers form one centred block on a 1280 wide screen: 390 + 500 + 390 = 1280.
// Options and quit share that width with a gap of 10, since 390 + 245 + 10 = 645 and 645 + 245 =
// 890. The two square buttons stand 10 outside it, at 330 + 50 = 380 and at 900.
TEST_F(MainMenuStateTest, TheButtonsStandWhereTheMenuPutsThem) {
    open();
    ASSERT_TRUE(menu);
    struct Case {
        const char* name;
        vexel::VxSprite* b;
        double x, y, w, h;
    } cases[] = {
        {"story", menu->storyButton.get(), 390, 260, 500, 50},
        {"free play", menu->freeplayButton.get(), 390, 320, 500, 50},
        {"options", menu->optionsButton.get(), 390, 500, 245, 50},
        {"quit", menu->quitButton.get(), 645, 500, 245, 50},
        {"language", menu->languageButton.get(), 330, 500, 50, 50},
        {"random", menu->randomButton.get(), 900, 500, 50, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.b->x, c.x) << c.name;
        EXPECT_EQ(c.b->y, c.y) << c.name;
        EXPECT_EQ(c.b->get_width(), c.w) << c.name;
        EXPECT_EQ(c.b->get_height(), c.h) << c.name;
    }
    // The labels come from the small en-us.json that ScreenFixture registers, not from texts built
    // into the menu.
    EXPECT_EQ(menu->storyButton->get_label()->text, "STORY");
    EXPECT_EQ(menu->randomButton->get_label()->text, "?!");
    EXPECT_FALSE(menu->languageButton->get_label());
    // The panorama is the only thing on the first camera; everything else on the menu camera.
    EXPECT_EQ(vexel::VxG::cameras->list->front(), menu->camBG);
    // Sprites without cameras of their own draw on the default list, so it must hold the menu
    // camera alone. That camera's background is transparent, or it would hide the panorama below.
    EXPECT_EQ(vexel::VxCamera::get_defaultCameras()->size(), 1u);
    EXPECT_EQ(vexel::VxCamera::get_defaultCameras()->front(), menu->camMenu);
    EXPECT_EQ(menu->camMenu->bgColor.get_alpha(), 0);
    EXPECT_EQ(menu->versionText->text, "Pellox v1.0.9\nQUAVERLY  Quillex Engine 1.0");
    EXPECT_EQ(menu->versionText->y, 720 - menu->versionText->get_height() - 5);
}

// Up to 36 characters keep the full size of 38, longer texts shrink, and 100 characters still get
// 14. The last check has 20 + 20 + 1 = 41 characters in 42 bytes, since the accented letter takes
// two bytes in UTF-8.
TEST_F(MainMenuStateTest, TheSplashSizeFollowsTheTextLength) {
    struct Case {
        size_t length;
        int size;
    } cases[] = {{0, 38}, {35, 38}, {36, 38}, {37, 36}, {45, 30}, {100, 14}};
    for (const Case& c : cases)
        EXPECT_EQ(MainMenuState::splashSize(std::string(c.length, 'x')), c.size) << c.length;
    // Characters, not bytes.
    EXPECT_EQ(MainMenuState::splashSize(std::string(20, 'x') + std::string(20, 'x') + "\xC3\xA9"), 33);
}

TEST_F(MainMenuStateTest, TheSplashIsYellowTiltedAndPulses) {
    open();
    const Ref<vexel::VxText>& s = menu->splashText;
    EXPECT_EQ(s->text, "A splash");
    EXPECT_EQ(s->get_size(), 38);
    EXPECT_EQ(s->get_font(), "assets/fonts/terravox.ttf");
    EXPECT_EQ(s->borderSize, 3.8);
    EXPECT_EQ(s->angle, -15);
    EXPECT_EQ(s->x, 250);
    EXPECT_EQ(s->y, 125);
    // Fifty frames are about 0.42 s of the pulse. The scale is checked after each one, so a single
    // overshoot fails the test.
    for (int i = 0; i < 50; ++i) {
        frames(1);
        EXPECT_GE(s->scale->x, 0.7);
        EXPECT_LE(s->scale->x, 0.8);
    }
}

TEST_F(MainMenuStateTest, TheSecretWordChangesTheSplashAndAWrongKeyStartsAgain) {
    open();
    type({SDL_SCANCODE_Q, SDL_SCANCODE_U, SDL_SCANCODE_X});
    // Q and U match and X does not, which puts the count back to 0 rather than leaving it at 2.
    EXPECT_EQ(menu->pressCount, 0);
    type({SDL_SCANCODE_Q});
    EXPECT_EQ(menu->pressCount, 1);
    type({SDL_SCANCODE_U, SDL_SCANCODE_O, SDL_SCANCODE_I});
    EXPECT_EQ(menu->pressCount, 4);
    EXPECT_EQ(menu->splashText->text, "Feur !");
    EXPECT_EQ(menu->splashText->get_size(), 38);
    EXPECT_EQ(menu->splashText->borderSize, 3.8);
    // traced() compares whole lines, so the number printed in each trace is part of the check.
    EXPECT_TRUE(traced("yup: 3"));
    EXPECT_TRUE(traced("yolo: 4"));
    type({SDL_SCANCODE_X});
    // Once the word is complete a wrong key no longer resets the count.
    EXPECT_EQ(menu->pressCount, 4);
}

TEST_F(MainMenuStateTest, TheOpeningFadeIgnoresInput) {
    open(true);
    EXPECT_FALSE(menu->transIn);
    EXPECT_TRUE(menu->selectedSomethin);
    // startOn() has already run one frame, so the fade may have moved slightly off zero; hence the
    // tolerance.
    EXPECT_NEAR(menu->camMenu->alpha, 0, 0.01);
    // Escape would lead to the title screen if input were accepted, so staying on the menu shows
    // that it was ignored.
    type({SDL_SCANCODE_Q, SDL_SCANCODE_ESCAPE});
    EXPECT_EQ(menu->pressCount, 0);
    EXPECT_TRUE(state<MainMenuState>());
    // 1.05 s is 126 frames, a little past the end of the fade.
    seconds(1.05);
    EXPECT_FALSE(menu->selectedSomethin);
    EXPECT_EQ(menu->camMenu->alpha, 1);
    type({SDL_SCANCODE_Q});
    EXPECT_EQ(menu->pressCount, 1);
}

TEST_F(MainMenuStateTest, BackReturnsToTheTitleSilently) {
    open();
    tap(SDL_SCANCODE_ESCAPE);
    frames(1);
    ASSERT_TRUE(state<TitleState>());
    EXPECT_EQ(playing("assets/sounds/confirmMenu.ogg"), 0u);
}

TEST_F(MainMenuStateTest, QuitWritesTheSaveAndEndsWithZero) {
    open();
    testing_support::save::setBools("weekUnlocked", {true, true});
    // The changed value must not be on disk yet; otherwise finding it after the click would not
    // prove that quitting wrote it.
    EXPECT_EQ(savedText().find("weekUnlocked"), std::string::npos);
    clickOn(*menu->quitButton);
    EXPECT_TRUE(engine.app.quitting());
    EXPECT_NE(savedText().find("weekUnlocked"), std::string::npos);
    EXPECT_EQ(engine.app.exec(), 0);
}

TEST_F(MainMenuStateTest, ClosingTheWindowWritesTheSave) {
    open();
    testing_support::save::setBool("SpectatorMode", true);
    engine.app.shutdown();
    EXPECT_NE(savedText().find("SpectatorMode"), std::string::npos);
}

TEST_F(MainMenuStateTest, TheRandomSongPlaysASoundAndSwitchesEachClick) {
    chart();
    // The out-transition holds the switch back, so both clicks land on the menu.
    vexel::VxTransitionableState::defaultTransOut =
        makeRef<vexel::TransitionData>(std::string("fade"), vexel::VxColor(0xFF000000u), 0.7);
    open();
    auto randomSounds = [] {
        size_t n = 0;
        // The menu picks one of ten sounds at random, so the count is summed over them and does
        // not depend on the pick.
        for (int i = 1; i <= 10; ++i) n += playing("assets/sounds/shit/random" + std::to_string(i) + ".ogg");
        return n;
    };
    clickOn(*menu->randomButton);
    EXPECT_EQ(randomSounds(), 1u);
    ASSERT_TRUE(state<MainMenuState>());
    clickOn(*menu->randomButton);
    // The first sound still counts here: the generated tones last 0.05 s, while a click takes
    // three frames, or 25 ms.
    EXPECT_EQ(randomSounds(), 2u);
    // 120 frames outlast the 0.7 s transition, after which the switch goes through.
    seconds(1);
    EXPECT_TRUE(state<game::PlayState>());
    EXPECT_EQ(game::PlayHandOver::game.previousState, "pigomania");
    EXPECT_EQ(game::PlayHandOver::game.storyWeek, 2);
    EXPECT_EQ(game::PlayHandOver::game.storyDifficulty, 1);
    EXPECT_FALSE(game::PlayHandOver::game.isStoryMode);
    ASSERT_TRUE(game::PlayHandOver::game.song);
    EXPECT_EQ(game::Paths::currentLevel, "week2");
}

TEST_F(MainMenuStateTest, AMissingHiddenSongStaysOnTheMenu) {
    open();
    clickOn(*menu->randomButton);
    frames(3);
    EXPECT_TRUE(state<MainMenuState>());
    bool reported = false;
    // Matches the start of the line only, because the message may go on with details; traced()
    // would need the full text.
    for (const std::string& t : traces) reported |= t.rfind("The hidden song cannot be played", 0) == 0;
    EXPECT_TRUE(reported);
}

TEST_F(MainMenuStateTest, ThePanoramaScrollsAndKeepsItsPlace) {
    game::MainMenuState::panoramaImage = "assets/images/panoramas/pano1.png";
    game::MainMenuState::panoramaX = -100;
    open();
    // The panorama moves left 25 pixels a second, so the one frame run by open() shifts it by at
    // most 25 / 120, about 0.21.
    EXPECT_NEAR(menu->panorama->x, -100, 25.0 / 120 + 1e-9);
    seconds(1);
    EXPECT_NEAR(menu->panorama->x, -125, 0.5);
    // destroy() stores the position in the static, from which the next menu goes on scrolling.
    menu->destroy();
    EXPECT_NEAR(game::MainMenuState::panoramaX, -125, 0.5);
}

TEST_F(MainMenuStateTest, ThePresenceShowsTheMenu) {
    auto presence = std::make_shared<RecordingPresence>();
    // Set before open() so that the request made while the menu starts is recorded. resetStatics()
    // resets the client afterwards.
    game::DiscordClient::setBackend(presence);
    open();
    ASSERT_FALSE(presence->sent.empty());
    EXPECT_EQ(presence->sent.back().details, "In the Main Menu");
    EXPECT_FALSE(presence->sent.back().state);
    EXPECT_FALSE(presence->sent.back().hasStartTimestamp);
}

TEST_F(MainMenuStateTest, WithoutWatermarksTheVersionIsOneLine) {
    // The save is bound here already, because the setting has to be in it before open() reads the
    // settings.
    vexel::VxG::save->bind("zorble", "tessmorrow");
    testing_support::save::setBool("watermark", false);
    open();
    // resetStatics() does not set this static itself, so it is put back here, before the check,
    // for the tests that follow.
    game::Main::watermarks = true;
    EXPECT_EQ(menu->versionText->text, "Pellox v1.0.9\n");
}

}  // namespace
