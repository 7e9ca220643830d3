#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/GLRenderer.h"
#include "platform/storage/SharedObject.h"
#include "source/data/Language.h"
#include "source/data/Song.h"
#include "source/play/DeathSubState.h"
#include "source/play/PlayState.h"
#include "source/play/SpammingSubState.h"
#include "support/TempDir.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using namespace game;

namespace {

constexpr int W = 1280, H = 720;

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult near(uint32_t got, Rgb want, int tolerance = 4) {
    const int r = int((got >> 16) & 0xFF), g = int((got >> 8) & 0xFF), b = int(got & 0xFF);
    if (std::abs(r - want.r) <= tolerance && std::abs(g - want.g) <= tolerance &&
        std::abs(b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << r << ", " << g << ", " << b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

// A play screen in a real window with the screens that open over it, drawn by the GL
// renderer and read back: the stage is one blue, the buttons one orange, the dirt tile white.
class InPlayScreensGLTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path previousFolder;
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    Ref<vexel::VxGame> game;
    std::vector<uint32_t> shown;

    void image(const std::string& path, int w, int h, uint32_t color) {
        platform::BitmapData b(w, h, true, color);
        const std::vector<uint8_t> png = b.encodePNG();
        dir.write(path, std::string(png.begin(), png.end()));
    }

    void SetUp() override {
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        platform::SharedObject::setSaveRoot(dir.str() + "/saves");
        dir.write(
            "assets/data/fixture/fixture.json",
            R"({"song": {"song": "fixture", "bpm": 120, "speed": 1, "needsVoices": false, "player1": "bf",
                      "player2": "dad", "gfVersion": "none", "stage": "stage", "notes": []}})");
        dir.write("assets/data/fixture/0.offset", "");
        image("assets/images/stageback.png", 4000, 3000, 0xFF3050A0u);
        image("assets/images/qzButton/button_large.png", 200, 60, 0xFFC08040u);
        image("assets/images/qzButton/button_small.png", 98, 60, 0xFFC08040u);
        image("assets/images/bg_images/dirt.png", 16, 16, 0xFFFFFFFFu);
        auto manifests = platform::AssetManifest::scanLibraries(
            dir.str(), {{"default", {"assets"}}, {"shared", {"assets/shared"}}, {"songs", {"assets/songs"}}});
        for (const platform::AssetManifest& m : manifests)
            dir.write("manifest/" + m.name + ".json", m.toJson());
        ASSERT_TRUE(platform::Assets::loadManifests(dir.str(), {"default", "shared", "songs"}));

        Language::gameMenu = "PAUSED";
        Language::resume = "RESUME";
        Language::restart = "RESTART";
        Language::freeplay = "FREE PLAY";
        Language::exit2Menu = "EXIT";
        Language::youDied = "YOU DIED";
        Language::retry = "RETRY";
        Language::score = "Score: ";
        Language::deathRegular = "%player fell to %opp";
        Language::connectionLost = "Connection lost";
        Language::kickedForSpam = "Kicked for spamming";

        platform::Clock::useManual(0);
        platform::Application::Config c;
        c.window.width = W;
        c.window.height = H;
        c.window.resizable = false;
        c.frameRate = 60;
        app = std::make_unique<platform::Application>(c);
        gl = std::make_unique<platform::GLRenderer>();
        gl->install(*app);
        vexel::VxG::initStatics();
        PlayState::initStatics();
        PlayState::SONG = Song::loadFromJson("fixture", "fixture");
        game = platform::makeRef<vexel::VxGame>(
            W, H, [] { return Ref<vexel::VxState>(platform::makeRef<PlayState>()); }, 1.0, 60, 60, true);
        app->stage().addChild(game);
        auto draw = app->renderHook;
        app->renderHook = [this, draw](platform::Application& a) {
            draw(a);
            shown = a.window()->readPixels(0, 0, W, H);
        };
        // The countdown has begun: the screen may pause.
        frames(6);
        ASSERT_TRUE(PlayState::instance && PlayState::instance->startedCountdown);
    }
    void TearDown() override {
        if (game) app->stage().removeChild(game.get());
        game = nullptr;
        PlayState::initStatics();
        vexel::VxG::destroyStatics();
        gl.reset();
        app.reset();
        platform::Assets::reset();
        platform::Clock::useReal();
        std::filesystem::current_path(previousFolder);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform::Clock::advance(1000.0 / 60);
            app->frame();
        }
    }
    uint32_t at(int x, int y) const { return shown[size_t(y * W + x)]; }
    // As the play screen does when it opens a screen that ends the song.
    void stop(const Ref<vexel::VxSubState>& over) {
        PlayState* play = PlayState::instance;
        play->persistentUpdate = false;
        play->openSubState(over);
    }
};

}  // namespace

TEST_F(InPlayScreensGLTest, ThePauseScreenDarkensTheViewUnderItsButtons) {
    EXPECT_TRUE(near(at(4, 300), {0x30, 0x50, 0xA0}));
    PlayState::instance->openPauseMenu();
    frames(30);
    // The black veil at 0.6 over the stage; the resume button's left end at (390, 240).
    EXPECT_TRUE(near(at(4, 300), {19, 32, 64}));
    EXPECT_TRUE(near(at(396, 246), {0xC0, 0x80, 0x40}));
    EXPECT_TRUE(near(at(380, 246), {19, 32, 64}));
    // Resumed: the stage again.
    PlayState::instance->subState->close();
    frames(30);
    EXPECT_TRUE(near(at(4, 300), {0x30, 0x50, 0xA0}));
    EXPECT_TRUE(near(at(396, 246), {0x30, 0x50, 0xA0}));
}

TEST_F(InPlayScreensGLTest, GameOverLaysARedVeilAtAThirdOverTheStage) {
    stop(platform::makeRef<DeathSubState>(0, 0, 10, std::nullopt));
    frames(30);
    // 0.7 of the stage's blue plus 0.3 of red; the retry button's left end at (390, 380).
    EXPECT_TRUE(near(at(4, 300), {110, 56, 112}));
    EXPECT_TRUE(near(at(396, 386), {0xC0, 0x80, 0x40}));
}

TEST_F(InPlayScreensGLTest, TheAntiMashScreenCoversTheViewWithTheDarkDirt) {
    stop(platform::makeRef<SpammingSubState>());
    frames(10);
    EXPECT_TRUE(near(at(4, 300), {0x40, 0x40, 0x40}));
    EXPECT_TRUE(near(at(W - 4, H - 4), {0x40, 0x40, 0x40}));
    EXPECT_TRUE(near(at(396, 386), {0xC0, 0x80, 0x40}));
}
