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
#include "source/data/SaveValue.h"
#include "source/menus/MainMenuState.h"
#include "source/options/AccessibilityMenu.h"
#include "source/options/GameplayMenu.h"
#include "source/options/LanguageMenu.h"
#include "source/options/OptionsMenu.h"
#include "source/options/QZKeyBindsMenu.h"
#include "source/options/VideoMenu.h"
#include "source/updating/UpdateAvailableScreen.h"
#include "support/ScreenGLTest.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

using namespace game;

namespace {

// The options pages in a real window, drawn by the GL renderer and read back.
class OptionsPagesGLTest : public vexel::test::ScreenGLTest {
protected:
    void SetUp() override {
        ScreenGLTest::SetUp();
        image("assets/images/panoramas/pano1.png", 64, 720, 0xFF4080C0u);
        image("assets/images/terravox.png", 80, 18, 0xFF00FFFFu);
        image("assets/images/qzButton/button_medium.png", 150, 20, {0xFF800000u, 0xFF008000u, 0xFF000080u});
        image("assets/images/qzButton/button_medium_locked.png", 150, 20,
              {0xFF606000u, 0xFF606000u, 0xFF606000u});
        image("assets/images/qzButton/button_large.png", 200, 20, {0xFF008080u, 0xFF008000u, 0xFF000080u});
        image("assets/images/qzButton/button_small.png", 98, 20, {0xFF800080u, 0xFF008000u, 0xFF000080u});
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

template <class S>
std::function<Ref<vexel::VxState>()> page() {
    return [] { return Ref<vexel::VxState>(platform::makeRef<S>()); };
}

TEST_F(OptionsPagesGLTest, TheHubShowsItsTwoColumnsOverTheDarkDirt) {
    start(page<OptionsMenu>());
    frames(4);
    ASSERT_EQ(shown.size(), size_t(W * H));
    // The dirt tinted 0x404040.
    EXPECT_TRUE(near(at(20, 20), {0x20, 0x20, 0x20}, 3));
    EXPECT_TRUE(near(at(1260, 700), {0x20, 0x20, 0x20}, 3));
    // The locked offset button ends at x 630, the spectator button starts at x 650.
    EXPECT_TRUE(near(at(627, 94), {0x60, 0x60, 0x00}));
    EXPECT_TRUE(near(at(640, 94), {0x20, 0x20, 0x20}, 3));
    EXPECT_TRUE(near(at(653, 94), {0x80, 0x00, 0x00}));
    // The wide done button, centred at y 450.
    EXPECT_TRUE(near(at(393, 454), {0x00, 0x80, 0x80}));
    EXPECT_TRUE(near(at(386, 454), {0x20, 0x20, 0x20}, 3));
}

TEST_F(OptionsPagesGLTest, TheGameplayPageHasSevenTogglesAndItsDoneButton) {
    start(page<GameplayMenu>());
    frames(4);
    ASSERT_EQ(shown.size(), size_t(W * H));
    // The seventh toggle alone on its row, at the left.
    EXPECT_TRUE(near(at(258, 274), {0x80, 0x00, 0x00}));
    EXPECT_TRUE(near(at(700, 274), {0x20, 0x20, 0x20}, 3));
    EXPECT_TRUE(near(at(393, 334), {0x00, 0x80, 0x80}));
}

TEST_F(OptionsPagesGLTest, TheKeyBindPageDarkensItsOptionArea) {
    start(page<QZKeyBindsMenu>());
    frames(4);
    ASSERT_EQ(shown.size(), size_t(W * H));
    // The darker band from y 70 to 690 over the lighter page.
    EXPECT_TRUE(near(at(20, 300), {0x12, 0x12, 0x12}, 3));
    EXPECT_TRUE(near(at(20, 60), {0x20, 0x20, 0x20}, 3));
    EXPECT_TRUE(near(at(20, 705), {0x20, 0x20, 0x20}, 3));
    // The first row's small button at x 750, y 70 + 55.
    EXPECT_TRUE(near(at(753, 129), {0x80, 0x00, 0x80}));
    EXPECT_TRUE(near(at(745, 129), {0x12, 0x12, 0x12}, 3));
}

TEST_F(OptionsPagesGLTest, TheAccessibilityFilterChangesTheScreenAtOnce) {
    start(page<AccessibilityMenu>());
    frames(1);
    vexel::VxG::save->bind("zorble", "tessmorrow");
    frames(4);
    ASSERT_EQ(shown.size(), size_t(W * H));
    // The wide filter button in its normal frame, unfiltered.
    EXPECT_TRUE(near(at(393, 94), {0x00, 0x80, 0x80}));
    auto* accessibility = dynamic_cast<AccessibilityMenu*>(vexel::VxG::get_state());
    ASSERT_TRUE(accessibility);
    accessibility->nextFilter();  // 1: protanopia
    frames(2);
    // Protanopia on (0, 128, 128): red 0.567*0 + 0.433*128, green 0.558*0 + 0.442*128,
    // blue 0.242*128 + 0.758*128.
    EXPECT_TRUE(near(at(393, 94), {55, 57, 128}, 6));
    // The names from 4 on name the filter on screen.
    struct Case {
        int presses;
        const char* name;
        Rgb want;
    };
    for (const Case c : {Case{3, "tritanopia", {6, 128, 128}}, Case{2, "achromatopsia", {90, 90, 90}},
                         Case{1, "achromatomaly", {49, 107, 107}}}) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.presses; ++i) accessibility->nextFilter();
        frames(2);
        EXPECT_TRUE(near(at(393, 94), c.want, 6));
    }
}

TEST_F(OptionsPagesGLTest, TheVideoPageHasTheCapButtonAndFiveToggles) {
    // The virtual display may know no rate; either way the query answers.
    EXPECT_GE(app->window()->get_displayRefreshRate(), 0);
    platform::Window::refreshRateOverride = 144;
    EXPECT_EQ(app->window()->get_displayRefreshRate(), 144);
    platform::Window::refreshRateOverride.reset();
    start(page<VideoMenu>());
    frames(4);
    ASSERT_EQ(shown.size(), size_t(W * H));
    // Cap button at the left of the first row, shaders at the right; the done button at y 330.
    EXPECT_TRUE(near(at(258, 94), {0x80, 0x00, 0x00}));
    EXPECT_TRUE(near(at(653, 94), {0x80, 0x00, 0x00}));
    EXPECT_TRUE(near(at(640, 94), {0x20, 0x20, 0x20}, 3));
    EXPECT_TRUE(near(at(1021, 214), {0x80, 0x00, 0x00}));
    EXPECT_TRUE(near(at(258, 274), {0x20, 0x20, 0x20}, 3));
    EXPECT_TRUE(near(at(393, 334), {0x00, 0x80, 0x80}));
}

TEST_F(OptionsPagesGLTest, TheLanguagePageFramesTheMarkedRowAndShowsItsScrollBar) {
    for (int i = 0; i < 20; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "lx-%02d", i);
        dir.write(std::string("assets/languages/") + code + ".json",
                  std::string(R"({"languageName": "Lang )") + code + "\"}");
    }
    auto manifests = platform::AssetManifest::scanLibraries(dir.str(), {{"default", {"assets"}}});
    for (const platform::AssetManifest& m : manifests) dir.write("manifest/" + m.name + ".json", m.toJson());
    platform::Assets::reset();
    ASSERT_TRUE(platform::Assets::loadManifests(dir.str(), {"default"}));
    start(page<vexel::VxState>());
    frames(1);
    vexel::VxG::save->bind("zorble", "tessmorrow");
    SaveValue::set("language", "lx-02");
    vexel::VxG::switchState(platform::makeRef<LanguageMenu>());
    frames(4);
    auto* language = dynamic_cast<LanguageMenu*>(vexel::VxG::get_state());
    ASSERT_TRUE(language);
    ASSERT_EQ(language->langList.size(), 20u);
    ASSERT_EQ(shown.size(), size_t(W * H));
    // Scrolled to the top (2 - 8 clamps to 0): the marked third row's box is black inside a
    // white frame, at y 70 + 2 * 33 + 10 in the list camera.
    const int boxTop = 70 + 2 * 33 + 10;
    EXPECT_TRUE(near(at(330, boxTop + 16), {0, 0, 0}, 3));
    EXPECT_TRUE(near(at(320, boxTop + 16), {0xFF, 0xFF, 0xFF}, 12));
    // Outside the list the darker dirt (0x252525 of grey 0x80).
    EXPECT_TRUE(near(at(100, boxTop + 16), {0x12, 0x12, 0x12}, 3));
    // The track is black, the thumb light grey from the track's top (x 980).
    EXPECT_TRUE(near(at(990, 70 + 5), {0xC0, 0xC0, 0xC0}, 3));
    EXPECT_TRUE(near(at(990, 70 + 540), {0, 0, 0}, 3));
    // The band above the list keeps the page's dirt.
    EXPECT_TRUE(near(at(100, 60), {0x20, 0x20, 0x20}, 3));
    language->set_scroll(4);
    frames(2);
    // At the end of the list the thumb has left the track's top.
    EXPECT_TRUE(near(at(990, 70 + 5), {0, 0, 0}, 3));
}

}  // namespace
