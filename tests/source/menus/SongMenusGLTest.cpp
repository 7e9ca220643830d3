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
#include "source/menus/FreeplayState.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/PlayState.h"
#include "support/TempDir.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"

using namespace game;

namespace {

constexpr int W = 1280, H = 720;

::testing::AssertionResult near(uint32_t got, uint32_t want, int tolerance = 4) {
    for (int shift : {16, 8, 0})
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << (got & 0xFFFFFF) << " want 0x"
                                                 << (want & 0xFFFFFF);
    return ::testing::AssertionSuccess();
}

// The free-play list and the story menu in a real window, drawn by the GL renderer and read
// back: flat-coloured pictures, so each probe tells which picture lies where.
class SongMenusGLTest : public ::testing::Test {
protected:
    static constexpr uint32_t CHAPTER1 = 0xFF204060, DISC0 = 0xFFC03020, DISC1 = 0xFF20C030;
    static constexpr uint32_t PICTURE0 = 0xFF602020, PICTURE1 = 0xFF206020;
    TempDir dir;
    std::filesystem::path previousFolder;
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    Ref<vexel::VxGame> game;
    std::vector<uint32_t> shown;

    void image(const std::string& path, int w, int h, uint32_t color, int frames = 1) {
        platform::BitmapData b(w, h * frames, true, color);
        const std::vector<uint8_t> png = b.encodePNG();
        dir.write(path, std::string(png.begin(), png.end()));
    }
    void atlas(const std::string& key, const std::string& prefix, uint32_t color) {
        image("assets/shared/images/" + key + ".png", 64, 36, color);
        dir.write("assets/shared/images/" + key + ".xml",
                  "<?xml version=\"1.0\"?>\n<TextureAtlas imagePath=\"x.png\">\n  <SubTexture name=\"" + prefix +
                      "0000\" x=\"0\" y=\"0\" width=\"64\" height=\"36\"/>\n</TextureAtlas>\n");
    }

    void SetUp() override {
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        platform::SharedObject::setSaveRoot(dir.str() + "/saves");
        atlas("freeplay/background/freeplay chapt 1", "freeplay chapt 1 idle", CHAPTER1);
        atlas("freeplay/background/freeplay chapt 2", "freeplay chapt 2 idle", 0xFF000000);
        atlas("freeplay/jukebox/jukebox chapt 1", "jukebox chapt 1 START", 0x00000000);
        atlas("freeplay/jukebox/jukebox chapt 2", "jukebox chapt 2 START", 0x00000000);
        for (int i = 0; i < 9; ++i)
            image("assets/shared/images/freeplay/discs/disc " + std::to_string(i) + ".png", 140, 140,
                  i == 0 ? DISC0 : DISC1);
        atlas("story menu/chapt0", "chapt 1 idle", PICTURE0);
        atlas("story menu/chapt1", "chapt 1 idle", PICTURE1);
        atlas("story menu/chapt2", "chapt 2 idle", 0xFF202060);
        image("assets/shared/images/aspect bars/aspectBars.png", W, H, 0x00000000);
        for (const char* b : {"arrow_left", "arrow_right"}) image(std::string("assets/images/qzButton/") + b + ".png", 11, 17, 0xFF808080, 3);
        for (const char* b : {"button_square", "checkboxes"}) image(std::string("assets/images/qzButton/") + b + ".png", 20, 20, 0xFF808080, 3);
        image("assets/images/qzButton/button_large.png", 200, 20, 0xFF808080, 3);
        image("assets/images/qzButton/checkmark.png", 20, 20, 0xFF00FF00);
        image("assets/images/healthBars.png", 84, 9, 0xFF00FF00);
        dir.write("assets/data/tutorial/tutorial.json",
                  R"({"song": {"song": "Tutorial", "bpm": 100, "speed": 1, "needsVoices": false, "notes": []}})");
        auto manifests = platform::AssetManifest::scanLibraries(
            dir.str(), {{"default", {"assets"}}, {"shared", {"assets/shared"}}, {"songs", {"assets/songs"}}});
        for (const platform::AssetManifest& m : manifests) dir.write("manifest/" + m.name + ".json", m.toJson());
        ASSERT_TRUE(platform::Assets::loadManifests(dir.str(), {"default", "shared", "songs"}));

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
        FreeplayState::curSelected = 0;
        StoryMenuState::weekUnlocked = {true, false, false};
    }
    void start(std::function<Ref<vexel::VxState>()> first) {
        game = platform::makeRef<vexel::VxGame>(W, H, std::move(first), 1.0, 60, 60, true);
        app->stage().addChild(game);
        auto draw = app->renderHook;
        app->renderHook = [this, draw](platform::Application& a) {
            draw(a);
            shown = a.window()->readPixels(0, 0, W, H);
        };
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
        FreeplayState::curSelected = 0;
        std::filesystem::current_path(previousFolder);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform::Clock::advance(1000.0 / 60);
            app->frame();
        }
    }
    uint32_t at(int x, int y) const { return shown[size_t(y * W + x)]; }
};

}  // namespace

TEST_F(SongMenusGLTest, FreePlayDrawsTheSelectedDiscOverTheChapterAndSlidesToTheNext) {
    start([] { return Ref<vexel::VxState>(platform::makeRef<FreeplayState>()); });
    frames(40);
    ASSERT_EQ(shown.size(), size_t(W * H));
    auto* fp = dynamic_cast<FreeplayState*>(vexel::VxG::get_state());
    ASSERT_TRUE(fp);
    // The selected disc spans x 570 to 710 and y 240 to 380; the chapter fills the rest.
    EXPECT_TRUE(near(at(640, 330), DISC0));
    EXPECT_TRUE(near(at(40, 400), CHAPTER1));
    EXPECT_TRUE(near(at(900, 330), CHAPTER1));
    fp->changeSelection(1);
    frames(50);
    EXPECT_TRUE(near(at(640, 330), DISC1));
}

TEST_F(SongMenusGLTest, TheStoryMenuSlidesTheFirstChapterPictureIn) {
    start([] { return Ref<vexel::VxState>(platform::makeRef<StoryMenuState>()); });
    frames(2);
    ASSERT_EQ(shown.size(), size_t(W * H));
    EXPECT_TRUE(near(at(640, 300), PICTURE0));
    frames(50);
    EXPECT_TRUE(near(at(640, 300), PICTURE1));
    EXPECT_TRUE(near(at(300, 300), PICTURE1));
}
