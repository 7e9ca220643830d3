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
#include "support/ScreenGLTest.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using namespace game;

namespace {

// A play screen in a real window with the screens that open over it, drawn by the GL
// renderer and read back: the stage is one blue, the buttons one orange, the dirt tile white.
class InPlayScreensGLTest : public vexel::test::ScreenGLTest {
protected:
    void SetUp() override {
        ScreenGLTest::SetUp();
        dir.write(
            "assets/data/fixture/fixture.json",
            R"({"song": {"song": "fixture", "bpm": 120, "speed": 1, "needsVoices": false, "player1": "bf",
                      "player2": "dad", "gfVersion": "none", "stage": "stage", "notes": []}})");
        dir.write("assets/data/fixture/0.offset", "");
        image("assets/images/stageback.png", 4000, 3000, 0xFF3050A0u);
        image("assets/images/qzButton/button_large.png", 200, 60, 0xFFC08040u);
        image("assets/images/qzButton/button_small.png", 98, 60, 0xFFC08040u);
        image("assets/images/bg_images/dirt.png", 16, 16, 0xFFFFFFFFu);
        ASSERT_TRUE(loadLibraries(
            {{"default", {"assets"}}, {"shared", {"assets/shared"}}, {"songs", {"assets/songs"}}}));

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

        openWindow();
        PlayState::initStatics();
        PlayState::SONG = Song::loadFromJson("fixture", "fixture");
        start([] { return Ref<vexel::VxState>(platform::makeRef<PlayState>()); });
        // The countdown has begun: the screen may pause.
        frames(6);
        ASSERT_TRUE(PlayState::instance && PlayState::instance->flow().startedCountdown);
    }
    void TearDown() override {
        dropGame();
        PlayState::initStatics();
        ScreenGLTest::TearDown();
    }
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
    PlayState::instance->flow().openPauseMenu();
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
