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
#include "support/TempDir.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"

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

// The play screen of a small song in a real window, drawn by the GL renderer and read back.
class PlayScreenGLTest : public ::testing::Test {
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
        // The default stage's back wall covers the view; receptors are a green sheet.
        image("assets/images/stageback.png", 4000, 3000, 0xFF3050A0u);
        image("assets/shared/images/noteSkins/funky.png", 68, 85, 0xFF20C040u);
        auto manifests = platform::AssetManifest::scanLibraries(
            dir.str(), {{"default", {"assets"}}, {"shared", {"assets/shared"}}, {"songs", {"assets/songs"}}});
        for (const platform::AssetManifest& m : manifests)
            dir.write("manifest/" + m.name + ".json", m.toJson());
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
        PlayState::SONG = Song::loadFromJson("fixture", "fixture");
        game = platform::makeRef<vexel::VxGame>(
            W, H, [] { return Ref<vexel::VxState>(platform::makeRef<PlayState>()); }, 1.0, 60, 60, true);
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
