/*
 * Draws stage scenery and a video sprite through the real GL renderer and checks the pixels read
 * back from the window. The fixture starts an application with a manual clock, puts a two-coloured
 * picture behind everything and wraps the render hook so that each drawn frame is copied into one
 * shared buffer. A test changes the scene, calls frame() and then samples the buffer with at().
 * Without a frame() in between, at() still returns the earlier picture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/MainThread.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/display/BitmapData.h"
#include "platform/gl/GLRenderer.h"
#include "platform/media/VideoPlayer.h"
#include "platform/storage/SharedObject.h"
#include "source/play/StageScenery.h"
#include "support/TempDir.h"
#include "support/VideoClip.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/system/VxVideoSprite.h"

using platform::Ref;

namespace {

constexpr int W = 1280, H = 720;

// A window whose game camera shows a picture split down the middle (blue-ish left, orange
// right); tests build a stage on it and read the frame back.
class StagePresentationGLTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    Ref<vexel::VxGame> game;
    TempDir dir;
    std::vector<uint32_t> shown;
    static constexpr uint32_t LEFT = 0xFF2080C0u, RIGHT = 0xFFC06020u;

    void SetUp() override {
        // From here time moves only when frame() advances the clock, so each run steps through the
        // same moments.
        platform::Clock::useManual(0);
        platform::SharedObject::setSaveRoot(dir.str() + "/saves");
        platform::VideoPlayer::setAudioEnabled(false);
        platform::Assets::reset();
        platform::Application::Config c;
        c.window.width = W;
        c.window.height = H;
        c.window.resizable = false;
        c.frameRate = 60;
        app = std::make_unique<platform::Application>(c);
        gl = std::make_unique<platform::GLRenderer>();
        gl->install(*app);
        vexel::VxG::initStatics();
        struct Scene : vexel::VxState {
            void create() override {
                vexel::VxG::get_camera()->bgColor = vexel::VxColor(0xFF000000u);
                // The whole bitmap starts in the right colour and the left 640 columns are then
                // painted over, which puts the edge between x = 639 and x = 640.
                auto b = platform::makeRef<platform::BitmapData>(W, H, true, RIGHT);
                b->fillRect(platform::Rectangle(0, 0, W / 2, H), LEFT);
                add(platform::makeRef<vexel::VxSprite>(0, 0, vexel::VxGraphicAsset(b)));
            }
        };
        game = platform::makeRef<vexel::VxGame>(W, H, vexel::vxStateClass<Scene>(), 1.0, 60, 60, true);
        app->stage().addChild(game);
        // The hook that was in place is copied first and called inside the new one. Reading the
        // pixels before draw(a) would miss the frame being drawn.
        auto draw = app->renderHook;
        app->renderHook = [this, draw](platform::Application& a) {
            draw(a);
            shown = a.window()->readPixels(0, 0, W, H);
        };
        frame();
    }
    // The game leaves the stage while the application still exists, and the renderer goes before
    // the application it was installed on. The clock returns to real time so that later tests in
    // this process do not inherit the manual one.
    void TearDown() override {
        if (game) app->stage().removeChild(game.get());
        game = nullptr;
        vexel::VxG::destroyStatics();
        gl.reset();
        app.reset();
        platform::Assets::reset();
        platform::Clock::useReal();
    }
    void frame(int n = 2) {
        for (int i = 0; i < n; ++i) {
            platform::Clock::advance(1000.0 / 60);
            app->frame();
        }
    }
    // Pixels lie row by row from the top left, so (641, 360) is entry 360 * 1280 + 641 = 461441.
    uint32_t at(int x, int y) const { return shown[size_t(y) * W + size_t(x)]; }
    static int red(uint32_t c) { return int((c >> 16) & 0xFF); }
    static int green(uint32_t c) { return int((c >> 8) & 0xFF); }

    // Builds the stage's first layer on the game camera.
    game::StageScenery build(const char* stage, bool vfx) {
        game::StageScenery s;
        game::StageScenery::Context c;
        c.add = [](const Ref<vexel::VxBasic>& o) { vexel::VxG::get_state()->add(o); };
        c.camGame = vexel::VxG::get_camera();
        c.vfx = vfx;
        s.buildBack(stage, c);
        return s;
    }
};

TEST_F(StagePresentationGLTest, AChromaticStageShiftsTheChannelsOnlyWithVfx) {
    // Red is read 0.002 of the width (2.56 pixels) to the left, blue as far to the right.
    game::StageScenery plain = build("nether", false);
    frame();
    EXPECT_EQ(red(at(W / 2 + 1, 360)), red(RIGHT));
    EXPECT_EQ(red(at(W / 2 - 2, 360)), red(LEFT));

    // With the shift, x = 641 takes its red from about 641 - 2.56 = 638.44, which is in the left
    // half: red drops from 0xC0 to 0x20 while green stays at 0x60.
    game::StageScenery shifted = build("nether", true);
    ASSERT_TRUE(shifted.chrom);
    frame();
    // Just right of the edge the red channel still comes from the left half, green does not.
    EXPECT_NEAR(red(at(W / 2 + 1, 360)), red(LEFT), 4);
    EXPECT_NEAR(green(at(W / 2 + 1, 360)), green(RIGHT), 4);
    // Far from the edge nothing changes.
    EXPECT_NEAR(red(at(200, 360)), red(LEFT), 3);
    EXPECT_NEAR(red(at(1000, 360)), red(RIGHT), 3);
}

TEST_F(StagePresentationGLTest, AVideoFrameFillsTheSpritesArea) {
    const std::string clip = dir.str() + "/red.mp4";
    ASSERT_TRUE(testing_support::writeClip(clip, 2, "red"));
    auto video = platform::makeRef<vexel::VxVideoSprite>(0, 0);
    video->makeGraphic(W / 2, H / 2, 0x00000000u);
    video->updateHitbox();
    // The sprite is 640 x 360, so it covers x from 320 to 960 and y from 180 to 540. The window's
    // centre lies inside, the later sample at x = 160 outside.
    video->setPosition(W / 4.0, H / 4.0);
    vexel::VxG::get_state()->add(video);
    ASSERT_TRUE(video->load(clip));
    // The deadline uses the steady clock because the platform clock stands still between frames
    // and could not end the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (video->get_framesShown() == 0 && std::chrono::steady_clock::now() < end) {
        platform::VideoPlayer::waitForEvents(20);
        frame(1);
    }
    ASSERT_GT(video->get_framesShown(), 0u);
    frame(1);
    const uint32_t centre = at(W / 2, H / 2);
    // Bounds instead of exact values, since a colour seldom survives video coding and conversion
    // unchanged.
    EXPECT_GT(red(centre), 0xE0);
    EXPECT_LT(green(centre), 0x20);
    // Outside its area the picture behind shows.
    EXPECT_EQ(at(W / 8, H / 2), LEFT & 0xFFFFFFFFu);
    video->destroy();
}

}  // namespace
