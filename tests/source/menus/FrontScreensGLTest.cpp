#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
#include "source/menus/FirstLaunchState.h"
#include "source/menus/MainMenuState.h"
#include "source/shell/LoadingState.h"
#include "source/shell/MP4Preloader.h"
#include "source/updating/UpdateAvailableScreen.h"
#include "support/ScreenGLTest.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

namespace {

// The front screens in a real window, drawn by the GL renderer and read back.
class FrontScreensGLTest : public vexel::test::ScreenGLTest {
protected:
    void SetUp() override {
        ScreenGLTest::SetUp();
        image("assets/images/panoramas/pano1.png", 64, 720, 0xFF4080C0u);
        image("assets/images/terravox.png", 80, 18, 0xFF00FFFFu);
        image("assets/images/qzButton/button_medium.png", 150, 20, {0xFF800000u, 0xFF008000u, 0xFF000080u});
        image("assets/images/bg_images/dirt.png", 16, 16, 0xFF808080u);
        image("assets/images/logoBumpin.png", 400, 300, 0xFFFF8000u);
        dir.write("assets/images/logoBumpin.xml",
                  "<TextureAtlas><SubTexture name=\"logo bumpin0000\" x=\"0\" y=\"0\" width=\"400\" "
                  "height=\"300\"/></TextureAtlas>");
        ASSERT_TRUE(loadLibraries({{"default", {"assets"}}}));
        MainMenuState::panoramaImage = "assets/images/panoramas/pano1.png";
        MainMenuState::panoramaX = 0;
        openWindow();
    }
    void TearDown() override {
        ScreenGLTest::TearDown();
        MainMenuState::panoramaImage.clear();
        UpdateAvailableScreen::leftState = false;
    }
};

TEST_F(FrontScreensGLTest, TheFirstLaunchScreenDimsThePanoramaUnderItsButtons) {
    start([] { return Ref<vexel::VxState>(platform::makeRef<FirstLaunchState>()); });
    frames(4);
    ASSERT_EQ(shown.size(), size_t(W * H));
    // The panorama at half brightness under the dimmer.
    EXPECT_TRUE(near(at(10, 700), {0x20, 0x40, 0x60}));
    // The Done button's left end at y 630 (375 wide, centred), in its normal frame.
    EXPECT_TRUE(near(at(457, 634), {0x80, 0x00, 0x00}));
    // Left of it only the dimmed panorama.
    EXPECT_TRUE(near(at(445, 634), {0x20, 0x40, 0x60}));
}

TEST_F(FrontScreensGLTest, TheUpdateNoticeShowsThePaneAndItsThumb) {
    std::string changelog;
    for (int i = 0; i < 32; ++i) changelog += "line\n";
    changelog.pop_back();
    start([changelog] {
        return Ref<vexel::VxState>(
            platform::makeRef<UpdateAvailableScreen>(std::vector<std::string>{}, "1.2.0", changelog));
    });
    frames(4);
    ASSERT_EQ(shown.size(), size_t(W * H));
    // The thumb (20 wide at x 1230, 275 high) on the pane's camera at y 70; the track below it.
    EXPECT_TRUE(near(at(1240, 200), {0xC0, 0xC0, 0xC0}));
    EXPECT_TRUE(near(at(1240, 500), {0x00, 0x00, 0x00}));
    // The pane's darker dirt beside the text, the lighter dirt under the title strip.
    EXPECT_TRUE(near(at(20, 300), {0x12, 0x12, 0x12}, 3));
    EXPECT_TRUE(near(at(20, 60), {0x20, 0x20, 0x20}, 3));
}

TEST_F(FrontScreensGLTest, TheLoadingScreenFadesItsLogoIn) {
    start([] {
        return Ref<vexel::VxState>(platform::makeRef<LoadingState>(platform::makeRef<vexel::VxState>()));
    });
    frames(2);
    ASSERT_EQ(shown.size(), size_t(W * H));
    // At first the fade covers the screen.
    EXPECT_TRUE(near(at(100, 100), {0x00, 0x00, 0x00}, 40));
    frames(40);
    // The logo at (-150, -100), 400 by 300.
    EXPECT_TRUE(near(at(100, 100), {0xFF, 0x80, 0x00}));
    EXPECT_TRUE(near(at(300, 100), {0x00, 0x00, 0x00}));
}

TEST_F(FrontScreensGLTest, TheVideoCacheScreenShowsItsCountOverTheDirt) {
    start([] { return Ref<vexel::VxState>(platform::makeRef<MP4Preloader>()); });
    frames(4);
    ASSERT_EQ(shown.size(), size_t(W * H));
    // The dirt backdrop tinted 0x404040.
    EXPECT_TRUE(near(at(20, 20), {0x20, 0x20, 0x20}, 3));
    EXPECT_TRUE(near(at(1260, 700), {0x20, 0x20, 0x20}, 3));
    // The white progress line about the middle, 20 pixels up: white pixels in that band only
    // (the mouse pointer's corner left out).
    auto white = [this](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 40; x < W; ++x) n += near(at(x, y), {0xFF, 0xFF, 0xFF}, 8) ? 1 : 0;
        return n;
    };
    EXPECT_GT(white(300, 380), 300);
    EXPECT_EQ(white(0, 250), 0);
    EXPECT_EQ(white(450, H), 0);
}

}  // namespace
