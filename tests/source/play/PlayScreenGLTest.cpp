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
#include "source/data/Song.h"
#include "source/play/PlayState.h"
#include "support/ScreenGLTest.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValue.h"

using namespace game;

namespace {

// The play screen of a small song in a real window, drawn by the GL renderer and read back.
class PlayScreenGLTest : public vexel::test::ScreenGLTest {
protected:
    void SetUp() override {
        ScreenGLTest::SetUp();
        dir.write(
            "assets/data/fixture/fixture.json",
            R"({"song": {"song": "fixture", "bpm": 120, "speed": 1, "needsVoices": false, "player1": "bf",
                      "player2": "dad", "gfVersion": "none", "stage": "stage", "notes": []}})");
        dir.write("assets/data/fixture/0.offset", "");
        // The default stage's back wall covers the view; receptors are a green sheet.
        image("assets/images/stageback.png", 4000, 3000, 0xFF3050A0u);
        image("assets/shared/images/noteSkins/funky.png", 68, 85, 0xFF20C040u);
        ASSERT_TRUE(loadLibraries(
            {{"default", {"assets"}}, {"shared", {"assets/shared"}}, {"songs", {"assets/songs"}}}));
        openWindow();
        PlayState::initStatics();
        PlayState::SONG = Song::loadFromJson("fixture", "fixture");
        start([] { return Ref<vexel::VxState>(platform::makeRef<PlayState>()); });
    }
    void TearDown() override {
        dropGame();
        PlayState::initStatics();
        ScreenGLTest::TearDown();
    }
};

}  // namespace

TEST_F(PlayScreenGLTest, TheStageIsDrawnBehindTheReceptorsAndTheWindowTitleIsTypedIn) {
    frames(6);
    ASSERT_EQ(shown.size(), size_t(W * H));
    EXPECT_TRUE(near(at(4, 300), {0x30, 0x50, 0xA0}));
    // Receptors fade in over their first two seconds: transparent at first.
    EXPECT_TRUE(near(at(783, 111), {0x30, 0x50, 0xA0}));
    frames(136);
    // The player's left receptor at (732, 60), 102 pixels wide, on the HUD camera.
    EXPECT_TRUE(near(at(783, 111), {0x20, 0xC0, 0x40}));
    // The opponent's receptors are hidden by the countdown.
    EXPECT_TRUE(near(at(143, 111), {0x30, 0x50, 0xA0}));
    // By now the song has started and its credit line is being typed after the base title.
    frames(60);
    const std::string title = app->window()->get_title();
    EXPECT_EQ(title.rfind("Quaverly: Pellox | ", 0), 0u) << title;
}

// The black-screen opening called by name: black over the stage, lighter by 0.15 every
// 0.3 s (60 steps a second here), gone after 2.1 s.
TEST_F(PlayScreenGLTest, TheBlackOpeningCoversTheStageAndFadesInSteps) {
    frames(6);
    PlayState* screen = PlayState::instance;
    ASSERT_TRUE(screen);
    screen->propertyRegistry().call(screen->propertySelf(), "schoolIntro");
    frames(1);
    EXPECT_TRUE(near(at(640, 300), {0, 0, 0}));
    frames(44);  // 0.75 s: two steps, alpha 0.7
    EXPECT_TRUE(near(at(640, 300), {0x30 * 3 / 10, 0x50 * 3 / 10, 0xA0 * 3 / 10}));
    frames(90);  // 2.25 s: removed
    EXPECT_TRUE(near(at(640, 300), {0x30, 0x50, 0xA0}));
}
