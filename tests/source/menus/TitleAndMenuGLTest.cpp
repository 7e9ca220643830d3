#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Mouse.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Dynamic.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/GLRenderer.h"
#include "platform/media/SoundMixer.h"
#include "platform/storage/SharedObject.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Conductor.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TitleState.h"
#include "source/online/DiscordClient.h"
#include "source/shell/ApplicationMain.h"
#include "source/shell/Main.h"
#include "source/shell/ManifestResources.h"
#include "source/updating/UpdateAvailableScreen.h"
#include "source/updating/UpdateCheck.h"
#include "support/OggWriter.h"
#include "tests/source/shell/GameFolder.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

using namespace game;

namespace {

constexpr int W = 1280, H = 720;
constexpr double FRAME_MS = 1000.0 / 120;

// The fixture's colours; every picture of the intro shares one, so "no intro on screen"
// is "no pixel of that colour".
constexpr uint32_t INTRO = 0xFFFF00FF;
constexpr uint32_t BARS = 0xFF2060C0;
constexpr uint32_t LOGO = 0xFFFF8000;
constexpr uint32_t MOBS = 0xFF00FF00;
constexpr uint32_t NORMAL = 0xFF800000, HIGHLIGHT = 0xFF008000, PRESSED = 0xFF000080;
constexpr uint32_t PANORAMA = 0xFF102030, STRIPE = 0xFFE0E0E0;
constexpr int STRIPE_PERIOD = 200, STRIPE_WIDTH = 10;
constexpr int BAR_HEIGHT = 40;

bool near(uint32_t got, uint32_t want, int tolerance = 6) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

std::string hex(uint32_t c) {
    char s[16];
    std::snprintf(s, sizeof s, "%06X", c & 0xFFFFFF);
    return s;
}

// The real game root (Main and its engine game) on a folder of small assets, in a real
// window, on the manual clock and the manual sound output, with keys and the mouse sent as
// the window sends them. The menu music is one loop of exactly the intro's 32 beats.
class TitleAndMenuGLTest : public ::testing::Test {
protected:
    TempDir saves;
    GameFolder folder;
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    std::vector<uint32_t> px;

    void png(const std::string& file, const platform::BitmapData& b) {
        const std::vector<uint8_t> bytes = b.encodePNG();
        folder.add(file, std::string(bytes.begin(), bytes.end()));
    }
    void plain(const std::string& file, int w, int h, uint32_t color) {
        png(file, platform::BitmapData(w, h, true, color));
    }
    // Three stacked frames: normal, highlight, pressed.
    void buttonStrip(const std::string& file, int w) {
        platform::BitmapData b(w, 60, true, 0);
        const uint32_t frames[] = {NORMAL, HIGHLIGHT, PRESSED};
        for (int i = 0; i < 3; ++i) b.fillRect(platform::Rectangle(0, i * 20, w, 20), frames[i]);
        png(file, b);
    }
    // A Sparrow atlas of one frame per prefix, all w by h in one colour.
    void atlas(const std::string& key, const std::vector<std::string>& prefixes, int w, int h,
               uint32_t color) {
        png("assets/images/" + key + ".png", platform::BitmapData(w * int(prefixes.size()), h, true, color));
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"x.png\">\n";
        for (size_t i = 0; i < prefixes.size(); ++i)
            xml += "  <SubTexture name=\"" + prefixes[i] + "0000\" x=\"" + std::to_string(int(i) * w) +
                   "\" y=\"0\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"/>\n";
        folder.add("assets/images/" + key + ".xml", xml + "</TextureAtlas>\n");
    }
    void ogg(const std::string& file, double seconds) {
        const int rate = 22050;
        const auto samples =
            testing_support::sineTone(int64_t(std::llround(seconds * rate)), 1, rate, 440, 0.1f);
        const std::vector<uint8_t> bytes = testing_support::encodeOgg(samples, 1, rate, 0.1f);
        folder.add(file, std::string(bytes.begin(), bytes.end()));
    }

    void SetUp() override {
        platform::SharedObject::setSaveRoot(saves.str());
        resetStatics();
        // A player past the first start: the confirm leads to the main menu.
        {
            auto save = platform::makeRef<vexel::VxSave>();
            save->bind("zorble", "tessmorrow");
            (*save->data)["firstLaunch"] = false;
            save->flush();
        }
        plain("assets/images/PreTitleBG.png", W, H, 0xFF203040);
        plain("assets/images/titleBG.png", W, H, 0xFF405060);
        platform::BitmapData bars(W, H, true, 0);
        bars.fillRect(platform::Rectangle(0, 0, W, BAR_HEIGHT), BARS);
        bars.fillRect(platform::Rectangle(0, H - BAR_HEIGHT, W, BAR_HEIGHT), BARS);
        png("assets/shared/images/aspect bars/aspectBarsBloom.png", bars);
        plain("assets/images/logoBumpin.png", 400, 200, LOGO);
        atlas("mobs", {"mobs idle"}, 100, 50, MOBS);
        std::vector<std::string> bold;
        for (char c = 'A'; c <= 'Z'; ++c) bold.push_back(std::string(1, c) + " bold");
        atlas("alphabet", bold, 30, 40, INTRO);
        plain("assets/images/quillex engine crew.png", 200, 80, INTRO);
        plain("assets/images/crew.png", 200, 80, INTRO);
        buttonStrip("assets/images/qzButton/button_large.png", 200);
        buttonStrip("assets/images/qzButton/button_small.png", 98);
        buttonStrip("assets/images/qzButton/button_square.png", 20);
        buttonStrip("assets/images/qzButton/button_language.png", 20);
        plain("assets/images/terravox.png", 80, 18, 0xFF00FFFF);
        platform::BitmapData pano(STRIPE_PERIOD, H, true, PANORAMA);
        pano.fillRect(platform::Rectangle(0, 0, STRIPE_WIDTH, H), STRIPE);
        for (int n = 1; n <= 5; ++n) png("assets/images/panoramas/pano" + std::to_string(n) + ".png", pano);
        // 32 beats at 125 a minute: the loop ends where the intro does.
        ogg("assets/music/freakyMenu.ogg", 15.36);
        ogg("assets/sounds/Titleselect.ogg", 0.1);
        ogg("assets/sounds/confirmMenu.ogg", 0.1);
        folder.add("assets/data/introText.txt", "first--second");
        folder.add("assets/data/splashTexts.txt", "A splash");
        folder.add("assets/languages/en-us.json",
                   R"({"pressToPlay": "PRESS START", "storyMode": "STORY", "freeplay": "FREE PLAY", )"
                   R"("options": "OPTIONS", "quit": "QUIT"})");
        ASSERT_TRUE(folder.load());
        platform::Dynamic config = {{"rootPath", folder.dir.str()}};
        ManifestResources::init(&config);

        platform::Clock::useManual(0);
        vexel::VxG::initStatics();
        platform::Application::Config c;
        c.window.width = W;
        c.window.height = H;
        c.window.resizable = false;
        app = std::make_unique<platform::Application>(c);
        platform::SoundMixer::start(platform::SoundMixer::Output::MANUAL);
        gl = std::make_unique<platform::GLRenderer>();
        ApplicationMain::start(app->stage());
        ASSERT_TRUE(Main::current());
        // The watermark and the frame counter are the root's own and lie over the logo.
        if (Main::watermark) Main::watermark->visible = false;
    }
    void TearDown() override {
        UpdateCheck::join();
        while (app->stage().get_numChildren() > 0) app->stage().removeChildAt(0);
        Main::fpsCounter = nullptr;
        Main::watermark = nullptr;
        vexel::VxG::destroyStatics();
        platform::SoundMixer::stop();
        gl.reset();
        app.reset();
        platform::Clock::useReal();
        resetStatics();
    }
    static void resetStatics() {
        TitleState::initialized = false;
        vexel::VxTransitionableState::resetStatics();
        MainMenuState::panoramaX = 0;
        MainMenuState::panoramaImage.clear();
        MainMenuState::playedMusic = "freakyMenu";
        StoryMenuState::weekUnlocked = {true, false, false};
        UpdateAvailableScreen::leftState = false;
        UpdateCheck::setSource(nullptr);
        DiscordClient::resetForTests();
        PlayerSettings::reset();
        Conductor::setPosition(0);
        platform::Mouse::setCursor(platform::MouseCursor::DEFAULT);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform::Clock::advance(FRAME_MS);
            app->frame();
        }
    }
    void seconds(double s) { frames(int(std::lround(s * 120))); }
    // The last frame's picture.
    void draw() {
        gl->render(app->stage(), W, H);
        px = app->window()->readPixels(0, 0, W, H);
    }
    uint32_t at(int x, int y) const { return px[size_t(y) * W + size_t(x)]; }
    size_t count(uint32_t color, int x0 = 0, int y0 = 0, int x1 = W, int y1 = H) const {
        size_t n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += near(at(x, y), color, 12);
        return n;
    }
    template <class S>
    static S* state() {
        return dynamic_cast<S*>(vexel::VxG::get_state());
    }

    void key(SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        app->handleSdlEvent(e);
        frames(1);
        e.type = SDL_KEYUP;
        app->handleSdlEvent(e);
        frames(1);
    }
    void moveMouse(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        app->handleSdlEvent(e);
        frames(1);
    }

    // The title layer over the backgrounds: bars, logo, creatures and the start button in
    // its normal frame (the label is white text in the middle of the button).
    void expectTitleLayer(const char* when) {
        SCOPED_TRACE(when);
        draw();
        EXPECT_TRUE(near(at(640, 10), BARS)) << hex(at(640, 10));
        EXPECT_TRUE(near(at(300, H - 10), BARS)) << hex(at(300, H - 10));
        // The logo: 400 by 200 at a quarter, at (5, 5).
        EXPECT_TRUE(near(at(55, 45), LOGO)) << hex(at(55, 45));
        EXPECT_TRUE(near(at(110, 20), BARS)) << hex(at(110, 20));
        // The creatures, centred by their unscaled frame and drawn at 0.7 about its middle.
        EXPECT_TRUE(near(at(640, 360), MOBS)) << hex(at(640, 360));
        // The start button: 600 by 60 at (660, 620).
        EXPECT_TRUE(near(at(670, 630), NORMAL)) << hex(at(670, 630));
        EXPECT_TRUE(near(at(1250, 675), NORMAL)) << hex(at(1250, 675));
        EXPECT_FALSE(near(at(655, 630), NORMAL)) << hex(at(655, 630));
        EXPECT_EQ(count(INTRO), 0u);
    }
    // Left edges of the panorama's stripes along one row.
    std::vector<int> stripes(int y) const {
        std::vector<int> out;
        for (int x = 0; x < W; ++x)
            if (near(at(x, y), STRIPE, 12) && (x == 0 || !near(at(x - 1, y), STRIPE, 12))) out.push_back(x);
        return out;
    }
};

TEST_F(TitleAndMenuGLTest, TheIntroEndsOnceThenEnterLeadsToTheMenuAndBackLeadsToTheTitle) {
    frames(2);
    TitleState* title = state<TitleState>();
    ASSERT_TRUE(title);
    // The pause: the black plane covers everything.
    draw();
    EXPECT_TRUE(near(at(640, 360), 0xFF000000)) << hex(at(640, 360));
    EXPECT_TRUE(near(at(640, 10), 0xFF000000)) << hex(at(640, 10));

    // Beat 1's line is on screen shortly after it.
    seconds(1 + 0.48 + 0.6);
    draw();
    EXPECT_GT(count(INTRO, 0, 150, W, 300), 500u);
    EXPECT_FALSE(title->skippedIntro);

    // Beat 32 falls on the loop's end: the intro ends by itself, and once.
    seconds(1 + 15.36 + 0.2 - 2.08);
    ASSERT_TRUE(title->skippedIntro) << title->curBeat;
    seconds(4.5);  // past the four-second flash and the creatures' rise
    expectTitleLayer("after the intro");
    // A further loop of the music plays no intro line and no picture again.
    for (int i = 0; i < 8; ++i) {
        seconds(2);
        draw();
        ASSERT_EQ(count(INTRO), 0u) << i;
    }
    EXPECT_GT(title->curBeat, 60);

    // Enter confirms; with no update address the check fails at once, and the main menu
    // follows after the title's out-transition.
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(title->transitioning);
    seconds(0.6);
    UpdateCheck::join();
    seconds(0.8);
    ASSERT_TRUE(state<MainMenuState>());
    seconds(1.2);  // the menu's in-transition

    // The story button (500 by 50 at (390, 260)) in its normal frame, then under the mouse.
    draw();
    EXPECT_TRUE(near(at(395, 265), NORMAL)) << hex(at(395, 265));
    EXPECT_TRUE(near(at(885, 305), NORMAL)) << hex(at(885, 305));
    moveMouse(395, 265);
    draw();
    EXPECT_TRUE(near(at(395, 265), HIGHLIGHT)) << hex(at(395, 265));
    EXPECT_TRUE(near(at(395, 325), NORMAL)) << hex(at(395, 325));  // free play, not hovered
    EXPECT_EQ(platform::Mouse::get_cursor(), platform::MouseCursor::POINTER);
    moveMouse(5, 5);

    // The yellow splash text, tilted, right of the middle.
    size_t yellow = 0;
    for (int y = 40; y < 260; ++y)
        for (int x = 600; x < 1200; ++x) {
            const uint32_t c = at(x, y);
            yellow += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) < 80;
        }
    EXPECT_GT(yellow, 50u);

    // The panorama scrolls left at 25 pixels a second: 50 pixels in two seconds.
    draw();
    const std::vector<int> before = stripes(600);
    ASSERT_FALSE(before.empty());
    seconds(2);
    draw();
    const std::vector<int> after = stripes(600);
    ASSERT_FALSE(after.empty());
    const int moved = ((before[0] - after[0]) % STRIPE_PERIOD + STRIPE_PERIOD) % STRIPE_PERIOD;
    EXPECT_NEAR(moved, 50, 1) << before[0] << " -> " << after[0];
    // Repeated across the screen, one image width apart.
    ASSERT_GE(before.size(), 6u);
    for (size_t i = 1; i < before.size(); ++i) EXPECT_EQ(before[i] - before[i - 1], STRIPE_PERIOD) << i;

    // BACK: the title again, by the later-visit path (no intro, the title layer a second on).
    key(SDL_SCANCODE_ESCAPE);
    seconds(1);
    title = state<TitleState>();
    ASSERT_TRUE(title);
    EXPECT_FALSE(title->skippedIntro);
    seconds(1.2);
    EXPECT_TRUE(title->skippedIntro);
    seconds(4.5);
    expectTitleLayer("on the later visit");
    seconds(16);
    draw();
    EXPECT_EQ(count(INTRO), 0u);
}

}  // namespace
