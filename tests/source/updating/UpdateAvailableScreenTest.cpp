/*
 * Drives the update notice through a test engine: a test opens the screen with a changelog,
 * injects mouse, wheel or key events, advances frames and reads the screen's fields. Input takes
 * effect only when a frame runs, so the order of events and frames decides what each test proves.
 * Pages are not really opened, because the fixture swaps in an opener that records addresses. The
 * leftState flag is static and outlives a screen, so it carries over from one opening to the next.
 */
#include "source/updating/UpdateAvailableScreen.h"

#include <cmath>
#include <cstdlib>

#include "platform/app/Url.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/FirstLaunchState.h"
#include "source/menus/WidgetButton.h"
#include "source/shell/GameConfig.h"
#include "source/shell/QuillexEngineData.h"
#include "tests/source/menus/ScreenFixture.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

using game::UpdateAvailableScreen;
using platform::makeRef;
using platform::Ref;

namespace {

// An empty screen to start on, so that the notice is entered by a real state switch.
class Before : public vexel::VxState {};

// Puts newlines only between entries, so the text has exactly n lines and no empty last one: 2
// gives "change 1", a newline, "change 2".
std::string lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += (i > 1 ? "\n" : "") + std::string("change ") + std::to_string(i);
    return text;
}

class UpdateAvailableScreenTest : public ScreenFixture {
protected:
    // Held: tests read the screen after it has switched away.
    Ref<UpdateAvailableScreen> screen;
    std::vector<std::string> opened;
    platform::UrlOpener previousOpener;

    void SetUp() override {
        ScreenFixture::SetUp();
        image("assets/images/bg_images/dirt.png", 16, 16, {0xFF808080});
        sound("assets/sounds/click_stereo.ogg", 1);
        // The lambda captures this fixture, so TearDown must put the previous opener back before
        // the fixture is destroyed.
        previousOpener = platform::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // A desktop to open pages on (unattended runs open none).
        setenv("DISPLAY", ":99", 1);
        unsetenv("PELLOX_HEADLESS");
        unsetenv("CI");
    }
    void TearDown() override {
        setenv("PELLOX_HEADLESS", "1", 1);
        // Releases the held screen while the engine is still up, before the base fixture tears
        // down.
        screen = nullptr;
        platform::setUrlOpener(previousOpener);
        ScreenFixture::TearDown();
    }

    // Returns a borrowed pointer that the screen member keeps alive until the next open() or
    // TearDown. The firstLaunch value is written after initSave, so setting up the save cannot
    // replace it.
    UpdateAvailableScreen* open(const std::string& changelog, bool firstLaunch = false) {
        startOn<Before>();
        vexel::VxG::save->bind("zorble", "tessmorrow");
        game::QuillexEngineData::initSave();
        game::SaveValue::set("firstLaunch", firstLaunch);
        game::Language::regenerateLang();
        game::PlayerSettings::init();
        vexel::VxG::switchState(
            makeRef<UpdateAvailableScreen>(std::vector<std::string>{"a.png", "b.ogg"}, "1.2.0", changelog));
        // Gives the requested switch time to happen before the current state is looked up.
        frames(2);
        screen = Ref<UpdateAvailableScreen>(state<UpdateAvailableScreen>());
        return screen.get();
    }
    void wheel(int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        sdl(e);
        frames(1);
    }
    // The thumb's centre on the screen (its camera starts at y 70).
    int thumbX() const { return int(screen->scrollBar->x + 10); }
    // Aims 10 pixels below the thumb's top edge: for an unscrolled pane that is 70 + 0 + 10 = 80.
    int thumbY() const { return int(70 + screen->scrollBar->y + 10); }
    // Adds no camera offset, unlike thumbY(), so it suits only sprites placed directly in screen
    // coordinates.
    void clickOn(vexel::VxSprite& b) { click(int(b.x + b.get_width() / 2), int(b.y + b.get_height() / 2)); }
};

TEST_F(UpdateAvailableScreenTest, TheNoticeShowsTheVersionsTheChangelogAndItsButtons) {
    ASSERT_TRUE(open(lines(32)));
    EXPECT_EQ(screen->titleText->text,
              "HEY ! Your Pellox Build is outdated !\nv" + game::GameConfig::PelloxVer + " < v1.2.0\n");
    EXPECT_EQ(screen->files, (std::vector<std::string>{"a.png", "b.ogg"}));
    EXPECT_EQ(screen->camOptions->y, 70);
    EXPECT_EQ(screen->camOptions->height, 620);
    EXPECT_EQ(screen->camTop->height, 70);
    // Each line adds 0.65 to the scroll range: 32 * 0.65 = 20.8.
    EXPECT_NEAR(screen->maxScroll, 20.8, 1e-9);
    EXPECT_EQ(screen->scrollBar->get_height(), 275);
    EXPECT_EQ(screen->scrollBar->x, 1230);
    // The buttons leave a gap of 20 pixels, from 630 to 650.
    EXPECT_EQ(screen->cancelButton->x + screen->cancelButton->get_width(), 630);
    EXPECT_EQ(screen->downloadButton->x, 650);
    EXPECT_EQ(screen->cancelButton->y, 720 - 40 - 50);
    EXPECT_EQ(screen->cancelButton->get_label()->text, "Cancel");
    EXPECT_EQ(screen->downloadButton->get_label()->text, "Download Update");
}

TEST_F(UpdateAvailableScreenTest, TheWheelScrollsHalfAUnitAndStopsAtBothEnds) {
    open(lines(32));
    wheel(-1);
    EXPECT_NEAR(screen->get_scroll(), 0.5, 1e-9);
    // One scroll unit moves the text and the background by 33 pixels, so half a unit gives -16.5.
    EXPECT_NEAR(screen->changelogText->y, -16.5 - 20 + 100, 1e-9);
    EXPECT_NEAR(screen->darkDirtBG->y, -16.5, 1e-9);
    // The thumb is 275 high in a track of 550, which leaves 275 of travel for the 20.8 units; half
    // a unit moves it about 6.6 pixels.
    EXPECT_NEAR(screen->scrollBar->y, 275 * 0.5 / 20.8, 1e-9);
    // Three notches back would lead from 0.5 to -1, so this reaches the lower limit.
    wheel(3);
    EXPECT_EQ(screen->get_scroll(), 0);
    EXPECT_EQ(screen->scrollBar->y, 0);
    screen->set_scroll(1000);
    EXPECT_NEAR(screen->get_scroll(), 20.8, 1e-9);
    EXPECT_NEAR(screen->scrollBar->y, 275, 1e-9);
}

TEST_F(UpdateAvailableScreenTest, DraggingTheThumbScrollsThePane) {
    open(lines(32));
    // The pointer rests on the thumb for a frame before the press, so the drag starts from a known
    // place.
    moveMouse(thumbX(), thumbY());
    frames(1);
    mouseButton(true);
    frames(1);
    EXPECT_TRUE(screen->mouseClickScrolling);
    moveMouse(thumbX(), thumbY() + 100);
    frames(1);
    EXPECT_EQ(screen->scrollBar->y, 100);
    // The drag maps thumb travel back to scroll: 100 of 275 pixels gives about 7.56 units.
    EXPECT_NEAR(screen->get_scroll(), 100 * 20.8 / 275, 1e-9);
    // The wheel does nothing while the thumb is held.
    wheel(-1);
    EXPECT_NEAR(screen->get_scroll(), 100 * 20.8 / 275, 1e-9);
    // This is 620 pixels below the grab point, far more than the travel, so the thumb must stop at
    // 275.
    moveMouse(thumbX(), 700);
    frames(1);
    EXPECT_EQ(screen->scrollBar->y, 275);
    mouseButton(false);
    frames(1);
    EXPECT_FALSE(screen->mouseClickScrolling);
    EXPECT_EQ(screen->startBarOffset, 275);
}

// With up to 16 lines the thumb is as high as the track and has no travel, so turning its position
// into a scroll must not divide by zero.
TEST_F(UpdateAvailableScreenTest, AShortChangelogsThumbFillsTheTrackAndCannotBeDragged) {
    for (int n : {1, 10, 16}) {
        SCOPED_TRACE(n);
        open(lines(n));
        EXPECT_EQ(screen->scrollBar->get_height(), 550);
        moveMouse(thumbX(), 80);
        frames(1);
        mouseButton(true);
        frames(1);
        moveMouse(thumbX(), 300);
        frames(1);
        mouseButton(false);
        frames(1);
        EXPECT_EQ(screen->get_scroll(), 0);
        EXPECT_EQ(screen->scrollBar->y, 0);
        EXPECT_FALSE(std::isnan(screen->changelogText->y));
        wheel(-1);
        // Even one line allows 0.65 units, so a notch scrolls the text by 0.5 for all three counts
        // while the thumb stays put.
        EXPECT_NEAR(screen->get_scroll(), std::min(0.5, n * 0.65), 1e-9);
        EXPECT_EQ(screen->scrollBar->y, 0);
        // Drops the running game and its stage child so that the next open() can start a new one.
        engine.game = nullptr;
        engine.app.stage().removeChildAt(0);
    }
}

TEST_F(UpdateAvailableScreenTest, CancelGoesOnAsTheTitleScreenWould) {
    for (bool firstLaunch : {true, false}) {
        SCOPED_TRACE(firstLaunch);
        // The click of the previous round left this set, and the check after the click would then
        // prove nothing.
        UpdateAvailableScreen::leftState = false;
        open(lines(3), firstLaunch);
        clickOn(*screen->cancelButton);
        EXPECT_TRUE(UpdateAvailableScreen::leftState);
        frames(2);
        if (firstLaunch)
            EXPECT_TRUE(state<game::FirstLaunchState>());
        else
            EXPECT_TRUE(state<game::MainMenuState>());
        engine.game = nullptr;
        engine.app.stage().removeChildAt(0);
    }
    // A later check in this process leads past the notice.
    game::UpdateOutcome older;
    older.kind = game::UpdateOutcome::Kind::OLDER;
    // Relies on leftState still being true from the last round of the loop.
    EXPECT_NE(game::TitleState::chooseNextScreen(older), game::TitleState::NextScreen::UPDATE_NOTICE);
}

TEST_F(UpdateAvailableScreenTest, BackAndCancelInOneFrameSwitchOnce) {
    open(lines(3));
    moveMouse(int(screen->cancelButton->x + 20), int(screen->cancelButton->y + 20));
    frames(1);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    // The key and the button both go down before the next frame, so one update sees the two ways
    // out together.
    sdl(key);
    mouseButton(true);
    frames(1);
    mouseButton(false);
    frames(1);
    EXPECT_TRUE(screen->selectedSomethin);
    EXPECT_TRUE(UpdateAvailableScreen::leftState);
    // The back control leaves without the click.
    EXPECT_EQ(playing("assets/sounds/click_stereo.ogg"), 0u);
    frames(2);
    EXPECT_TRUE(state<game::MainMenuState>());
}

TEST_F(UpdateAvailableScreenTest, DownloadOpensTheDownloadPageAndStays) {
    open(lines(3));
    clickOn(*screen->downloadButton);
    // Comparing the whole list also shows that one click opens one page.
    EXPECT_EQ(opened, std::vector<std::string>{game::GameConfig::PelloxUrl});
    EXPECT_EQ(playing("assets/sounds/click_stereo.ogg"), 1u);
    EXPECT_FALSE(screen->selectedSomethin);
    frames(2);
    EXPECT_TRUE(state<UpdateAvailableScreen>());
}

TEST_F(UpdateAvailableScreenTest, OnlyWebAddressesAreOpened) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.org/pellox", "https://example.org/pellox"},
        {"HTTP://example.org/", "HTTP://example.org/"},
        {"example.org/pellox", "https://example.org/pellox"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"smb://host/share", ""},
    };
    for (const auto& [url, want] : cases) EXPECT_EQ(UpdateAvailableScreen::downloadAddress(url), want) << url;
}

}  // namespace
